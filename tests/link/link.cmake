ravik_add_test(tst_controllerlink ${CMAKE_CURRENT_LIST_DIR}/tst_controllerlink.cpp
               ${CMAKE_CURRENT_LIST_DIR}/linktestsupport.h LIBS ravik_core)
ravik_add_test(tst_transports ${CMAKE_CURRENT_LIST_DIR}/tst_transports.cpp
               ${CMAKE_CURRENT_LIST_DIR}/linktestsupport.h LIBS ravik_core)
# The network row talks to `ravik-view sim-server` in its own process.
target_compile_definitions(tst_transports PRIVATE RAVIK_VIEW_BINARY="$<TARGET_FILE:ravik-view>")
add_dependencies(tst_transports ravik-view)
ravik_add_test(tst_ftaccess ${CMAKE_CURRENT_LIST_DIR}/tst_ftaccess.cpp LIBS ravik_core)
ravik_add_test(tst_linklog ${CMAKE_CURRENT_LIST_DIR}/tst_linklog.cpp LIBS ravik_core)
ravik_add_test(tst_fasttiming ${CMAKE_CURRENT_LIST_DIR}/tst_fasttiming.cpp
               ${CMAKE_CURRENT_LIST_DIR}/linktestsupport.h LIBS ravik_core)
