# The line server's API against a throw-away PostgreSQL database that stations fill.
ravik_add_test(tst_lineserver ${CMAKE_CURRENT_LIST_DIR}/tst_lineserver.cpp
               ${CMAKE_CURRENT_LIST_DIR}/lineclient.h
               ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h LIBS ravik_ui)
