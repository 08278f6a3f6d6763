ravik_add_test(tst_testprogram ${CMAKE_CURRENT_LIST_DIR}/tst_testprogram.cpp LIBS ravik_core)
ravik_add_test(tst_testfile ${CMAKE_CURRENT_LIST_DIR}/tst_testfile.cpp LIBS ravik_core)
