ravik_add_test(tst_gausschart ${CMAKE_CURRENT_LIST_DIR}/tst_gausschart.cpp
               ${CMAKE_SOURCE_DIR}/tests/reports/datafilemaker.h LIBS ravik_core)
ravik_add_test(tst_gausswindow ${CMAKE_CURRENT_LIST_DIR}/tst_gausswindow.cpp
               ${CMAKE_SOURCE_DIR}/tests/reports/datafilemaker.h LIBS ravik_ui)
ravik_add_test(tst_gaussaxes ${CMAKE_CURRENT_LIST_DIR}/tst_gaussaxes.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/chartitems.h LIBS ravik_ui)
ravik_add_test(tst_capability ${CMAKE_CURRENT_LIST_DIR}/tst_capability.cpp LIBS ravik_core)
ravik_add_test(tst_controlchart ${CMAKE_CURRENT_LIST_DIR}/tst_controlchart.cpp LIBS ravik_core)
ravik_add_test(tst_controlchartwindow ${CMAKE_CURRENT_LIST_DIR}/tst_controlchartwindow.cpp
               ${CMAKE_CURRENT_LIST_DIR}/chartstoremaker.h LIBS ravik_ui)
ravik_add_test(tst_stepreadings ${CMAKE_CURRENT_LIST_DIR}/tst_stepreadings.cpp LIBS ravik_core)
