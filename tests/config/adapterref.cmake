ravik_add_test(tst_adapterreflist ${CMAKE_CURRENT_LIST_DIR}/tst_adapterreflist.cpp LIBS ravik_core)
