set(report_test_support ${CMAKE_CURRENT_LIST_DIR}/datafilemaker.h
                        ${CMAKE_CURRENT_LIST_DIR}/reportfixture.h)
ravik_add_test(tst_resultlist ${CMAKE_CURRENT_LIST_DIR}/tst_resultlist.cpp
               ${report_test_support} LIBS ravik_core)
ravik_add_test(tst_reportdatabase ${CMAKE_CURRENT_LIST_DIR}/tst_reportdatabase.cpp LIBS ravik_core)
ravik_add_test(tst_printstatus ${CMAKE_CURRENT_LIST_DIR}/tst_printstatus.cpp
               ${report_test_support} LIBS ravik_core)
ravik_add_test(tst_printstatuswindow ${CMAKE_CURRENT_LIST_DIR}/tst_printstatuswindow.cpp
               ${report_test_support} LIBS ravik_ui)
