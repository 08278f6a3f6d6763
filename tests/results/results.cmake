ravik_add_test(tst_centralreplication ${CMAKE_CURRENT_LIST_DIR}/tst_centralreplication.cpp
               LIBS ravik_core)
