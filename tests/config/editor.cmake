ravik_add_test(tst_editorwindow ${CMAKE_CURRENT_LIST_DIR}/tst_editorwindow.cpp LIBS ravik_ui)
