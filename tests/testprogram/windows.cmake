ravik_add_test(tst_editorpages ${CMAKE_CURRENT_LIST_DIR}/tst_editorpages.cpp LIBS ravik_ui)
