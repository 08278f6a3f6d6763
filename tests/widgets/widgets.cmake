ravik_add_test(tst_messagedialog ${CMAKE_CURRENT_LIST_DIR}/tst_messagedialog.cpp LIBS ravik_ui)
ravik_add_test(tst_filedialogs ${CMAKE_CURRENT_LIST_DIR}/tst_filedialogs.cpp LIBS ravik_ui)
ravik_add_test(tst_inputwindows ${CMAKE_CURRENT_LIST_DIR}/tst_inputwindows.cpp LIBS ravik_ui)
ravik_add_test(tst_stationstyle ${CMAKE_CURRENT_LIST_DIR}/tst_stationstyle.cpp LIBS ravik_ui)
