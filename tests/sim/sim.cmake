ravik_add_test(tst_simcontroller ${CMAKE_CURRENT_LIST_DIR}/tst_simcontroller.cpp
               ${CMAKE_CURRENT_LIST_DIR}/simtestsupport.h LIBS ravik_core)
ravik_add_test(tst_simanalyser ${CMAKE_CURRENT_LIST_DIR}/tst_simanalyser.cpp
               ${CMAKE_CURRENT_LIST_DIR}/simtestsupport.h LIBS ravik_core)
ravik_add_test(tst_simfixture ${CMAKE_CURRENT_LIST_DIR}/tst_simfixture.cpp
               ${CMAKE_CURRENT_LIST_DIR}/simtestsupport.h LIBS ravik_core)
ravik_add_test(tst_simconfig ${CMAKE_CURRENT_LIST_DIR}/tst_simconfig.cpp
               ${CMAKE_CURRENT_LIST_DIR}/simtestsupport.h LIBS ravik_core)
ravik_add_test(tst_simserver ${CMAKE_CURRENT_LIST_DIR}/tst_simserver.cpp
               ${CMAKE_CURRENT_LIST_DIR}/simtestsupport.h LIBS ravik_core)
