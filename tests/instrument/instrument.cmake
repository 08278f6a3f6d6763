ravik_add_test(tst_engineeringvalues ${CMAKE_CURRENT_LIST_DIR}/tst_engineeringvalues.cpp
               LIBS ravik_core)
