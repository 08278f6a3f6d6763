ravik_add_test(tst_changedprogram ${CMAKE_CURRENT_LIST_DIR}/tst_changedprogram.cpp LIBS ravik_ui)
