ravik_add_test(tst_trimprocedure ${CMAKE_CURRENT_LIST_DIR}/tst_trimprocedure.cpp
               ${CMAKE_CURRENT_LIST_DIR}/drivertestsupport.h LIBS ravik_core)
ravik_add_test(tst_trimwindow ${CMAKE_CURRENT_LIST_DIR}/tst_trimwindow.cpp
               ${CMAKE_CURRENT_LIST_DIR}/drivertestsupport.h LIBS ravik_ui)
