ravik_add_test(tst_waitservice ${CMAKE_CURRENT_LIST_DIR}/tst_waitservice.cpp LIBS ravik_core)
