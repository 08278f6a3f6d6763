ravik_add_test(tst_centralreplication ${CMAKE_CURRENT_LIST_DIR}/tst_centralreplication.cpp
               LIBS ravik_core)
ravik_add_test(tst_resultsstore ${CMAKE_CURRENT_LIST_DIR}/tst_resultsstore.cpp
               ${CMAKE_CURRENT_LIST_DIR}/olderstore.h LIBS ravik_core)
