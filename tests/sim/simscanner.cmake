ravik_add_test(tst_simscanner ${CMAKE_CURRENT_LIST_DIR}/tst_simscanner.cpp LIBS ravik_core)
