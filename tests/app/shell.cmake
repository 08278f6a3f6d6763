ravik_add_test(tst_startup ${CMAKE_CURRENT_LIST_DIR}/tst_startup.cpp LIBS ravik_ui)
ravik_add_test(tst_mainwindowcommands ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindowcommands.cpp LIBS ravik_ui)
ravik_add_test(tst_production ${CMAKE_CURRENT_LIST_DIR}/tst_production.cpp LIBS ravik_ui)
ravik_add_test(tst_closeduringrun ${CMAKE_CURRENT_LIST_DIR}/tst_closeduringrun.cpp LIBS ravik_ui)
