ravik_add_test(tst_headlessrun ${CMAKE_CURRENT_LIST_DIR}/tst_headlessrun.cpp
               ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h LIBS ravik_core)
ravik_add_test(tst_killedrun ${CMAKE_CURRENT_LIST_DIR}/tst_killedrun.cpp LIBS Qt6::Core Qt6::Sql)
target_compile_definitions(tst_killedrun PRIVATE RAVIK_VIEW_BINARY="$<TARGET_FILE:ravik-view>")
add_dependencies(tst_killedrun ravik-view)
ravik_add_test(tst_commandline ${CMAKE_CURRENT_LIST_DIR}/tst_commandline.cpp LIBS Qt6::Core)
target_compile_definitions(tst_commandline PRIVATE RAVIK_VIEW_BINARY="$<TARGET_FILE:ravik-view>")
add_dependencies(tst_commandline ravik-view)
ravik_add_test(tst_resultscommands ${CMAKE_CURRENT_LIST_DIR}/tst_resultscommands.cpp
               LIBS ravik_core)
# The commands that only read are run as the operator runs them.
target_compile_definitions(tst_resultscommands PRIVATE RAVIK_VIEW_BINARY="$<TARGET_FILE:ravik-view>")
add_dependencies(tst_resultscommands ravik-view)
ravik_add_test(tst_driftwatch ${CMAKE_CURRENT_LIST_DIR}/tst_driftwatch.cpp
               ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h LIBS ravik_core)
ravik_add_test(tst_capabilitycommands ${CMAKE_CURRENT_LIST_DIR}/tst_capabilitycommands.cpp
               ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h LIBS ravik_core)
ravik_add_test(tst_piecerecord ${CMAKE_CURRENT_LIST_DIR}/tst_piecerecord.cpp
               ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h LIBS ravik_core)
