ravik_add_test(tst_reportcommands ${CMAKE_CURRENT_LIST_DIR}/tst_reportcommands.cpp
               ${CMAKE_SOURCE_DIR}/tests/reports/datafilemaker.h LIBS ravik_core)
target_compile_definitions(tst_reportcommands PRIVATE
                           RAVIK_VIEW_BINARY="$<TARGET_FILE:ravik-view>")
add_dependencies(tst_reportcommands ravik-view)
ravik_add_test(tst_resultschart ${CMAKE_CURRENT_LIST_DIR}/tst_resultschart.cpp
               ${CMAKE_SOURCE_DIR}/tests/statistics/chartstoremaker.h
               ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h LIBS ravik_core)
target_compile_definitions(tst_resultschart PRIVATE RAVIK_VIEW_BINARY="$<TARGET_FILE:ravik-view>")
add_dependencies(tst_resultschart ravik-view)
