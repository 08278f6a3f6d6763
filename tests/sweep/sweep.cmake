set(sweep_test_support ${CMAKE_CURRENT_LIST_DIR}/sweeptestsupport.h
                       ${CMAKE_SOURCE_DIR}/tests/instrument/drivertestsupport.h
                       ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h)
ravik_add_test(tst_sweepmodel ${CMAKE_CURRENT_LIST_DIR}/tst_sweepmodel.cpp
               ${sweep_test_support} LIBS ravik_core)
ravik_add_test(tst_graphicwindow ${CMAKE_CURRENT_LIST_DIR}/tst_graphicwindow.cpp
               ${sweep_test_support} LIBS ravik_ui)
ravik_add_test(tst_sweepcommands ${CMAKE_CURRENT_LIST_DIR}/tst_sweepcommands.cpp
               ${CMAKE_SOURCE_DIR}/tests/app/modaldriver.h LIBS ravik_ui)
ravik_add_test(tst_headlesssweep ${CMAKE_CURRENT_LIST_DIR}/tst_headlesssweep.cpp
               ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h LIBS ravik_ui)
ravik_add_test(tst_sweepfile ${CMAKE_CURRENT_LIST_DIR}/tst_sweepfile.cpp ${sweep_test_support}
               LIBS ravik_core)
target_compile_definitions(tst_sweepfile PRIVATE RAVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
ravik_add_test(tst_graphsetupwindow ${CMAKE_CURRENT_LIST_DIR}/tst_graphsetupwindow.cpp
               ${sweep_test_support} ${CMAKE_SOURCE_DIR}/tests/app/modaldriver.h LIBS ravik_ui)
ravik_add_test(tst_sweepshow ${CMAKE_CURRENT_LIST_DIR}/tst_sweepshow.cpp
               ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h LIBS ravik_ui)
target_compile_definitions(tst_sweepshow PRIVATE RAVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
ravik_add_test(tst_sweepchart ${CMAKE_CURRENT_LIST_DIR}/tst_sweepchart.cpp
               ${sweep_test_support} ${CMAKE_SOURCE_DIR}/tests/support/chartitems.h
               LIBS ravik_ui)
ravik_add_test(tst_captionroom ${CMAKE_CURRENT_LIST_DIR}/tst_captionroom.cpp
               ${sweep_test_support} LIBS ravik_ui)
