ravik_add_test(tst_resultgridwidget ${CMAKE_CURRENT_LIST_DIR}/tst_resultgridwidget.cpp
               LIBS ravik_ui)
