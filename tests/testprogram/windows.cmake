ravik_add_test(tst_editorpages ${CMAKE_CURRENT_LIST_DIR}/tst_editorpages.cpp LIBS ravik_ui)
ravik_add_test(tst_gotostepwindow ${CMAKE_CURRENT_LIST_DIR}/tst_gotostepwindow.cpp LIBS ravik_ui)
ravik_add_test(tst_fileinformationwindow ${CMAKE_CURRENT_LIST_DIR}/tst_fileinformationwindow.cpp
               LIBS ravik_ui)
ravik_add_test(tst_changeform ${CMAKE_CURRENT_LIST_DIR}/tst_changeform.cpp LIBS ravik_ui)
