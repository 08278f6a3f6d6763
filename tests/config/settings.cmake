ravik_add_test(tst_systemsettings ${CMAKE_CURRENT_LIST_DIR}/tst_systemsettings.cpp LIBS ravik_core)
ravik_add_test(tst_graphsettings ${CMAKE_CURRENT_LIST_DIR}/tst_graphsettings.cpp LIBS ravik_core)
ravik_add_test(tst_operatorpassword ${CMAKE_CURRENT_LIST_DIR}/tst_operatorpassword.cpp LIBS ravik_core)
