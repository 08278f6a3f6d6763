ravik_add_test(tst_testprogram ${CMAKE_CURRENT_LIST_DIR}/tst_testprogram.cpp LIBS ravik_core)
ravik_add_test(tst_testfile ${CMAKE_CURRENT_LIST_DIR}/tst_testfile.cpp LIBS ravik_core)
ravik_add_test(tst_commaimport ${CMAKE_CURRENT_LIST_DIR}/tst_commaimport.cpp LIBS ravik_core)
ravik_add_test(tst_choicelists ${CMAKE_CURRENT_LIST_DIR}/tst_choicelists.cpp LIBS ravik_core)
ravik_add_test(tst_stepeditor ${CMAKE_CURRENT_LIST_DIR}/tst_stepeditor.cpp LIBS ravik_core)
ravik_add_test(tst_testfilecommands ${CMAKE_CURRENT_LIST_DIR}/tst_testfilecommands.cpp
               LIBS ravik_core)
