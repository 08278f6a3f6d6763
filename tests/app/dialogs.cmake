ravik_add_test(tst_messagedialog ${CMAKE_CURRENT_LIST_DIR}/tst_messagedialog.cpp LIBS ravik_ui)
