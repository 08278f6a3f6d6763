ravik_add_test(tst_mainstate ${CMAKE_CURRENT_LIST_DIR}/tst_mainstate.cpp LIBS ravik_core)
ravik_add_test(tst_stationfolder ${CMAKE_CURRENT_LIST_DIR}/tst_stationfolder.cpp LIBS ravik_core)
ravik_add_test(tst_startup ${CMAKE_CURRENT_LIST_DIR}/tst_startup.cpp LIBS ravik_ui)
ravik_add_test(tst_mainwindowcommands ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindowcommands.cpp LIBS ravik_ui)
