ravik_add_test(tst_controllerlink ${CMAKE_CURRENT_LIST_DIR}/tst_controllerlink.cpp
               ${CMAKE_CURRENT_LIST_DIR}/linktestsupport.h LIBS ravik_core)
ravik_add_test(tst_transports ${CMAKE_CURRENT_LIST_DIR}/tst_transports.cpp
               ${CMAKE_CURRENT_LIST_DIR}/linktestsupport.h LIBS ravik_core)
ravik_add_test(tst_ftaccess ${CMAKE_CURRENT_LIST_DIR}/tst_ftaccess.cpp LIBS ravik_core)
ravik_add_test(tst_linklog ${CMAKE_CURRENT_LIST_DIR}/tst_linklog.cpp LIBS ravik_core)
