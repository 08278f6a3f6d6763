ravik_add_test(tst_resultlist ${CMAKE_CURRENT_LIST_DIR}/tst_resultlist.cpp
               ${CMAKE_CURRENT_LIST_DIR}/datafilemaker.h LIBS ravik_core)
ravik_add_test(tst_reportdatabase ${CMAKE_CURRENT_LIST_DIR}/tst_reportdatabase.cpp LIBS ravik_core)
ravik_add_test(tst_printstatus ${CMAKE_CURRENT_LIST_DIR}/tst_printstatus.cpp
               ${CMAKE_CURRENT_LIST_DIR}/datafilemaker.h LIBS ravik_core)
ravik_add_test(tst_printstatuswindow ${CMAKE_CURRENT_LIST_DIR}/tst_printstatuswindow.cpp
               ${CMAKE_CURRENT_LIST_DIR}/datafilemaker.h LIBS ravik_ui)
