ravik_add_test(tst_startupnotices ${CMAKE_CURRENT_LIST_DIR}/tst_startupnotices.cpp LIBS ravik_ui)
ravik_add_test(tst_splashprogress ${CMAKE_CURRENT_LIST_DIR}/tst_splashprogress.cpp LIBS ravik_ui)
ravik_add_test(tst_helpwindow ${CMAKE_CURRENT_LIST_DIR}/tst_helpwindow.cpp LIBS ravik_ui)
ravik_add_test(tst_driftalarms ${CMAKE_CURRENT_LIST_DIR}/tst_driftalarms.cpp LIBS ravik_ui)
