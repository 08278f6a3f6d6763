# The line's pages in a real headless Chromium, driven through ChromeDriver on loopback,
# against the program's line server and a throw-away PostgreSQL server.
ravik_add_test(tst_linebrowser ${CMAKE_CURRENT_LIST_DIR}/tst_linebrowser.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/webdriver.h
               ${CMAKE_SOURCE_DIR}/tests/support/webdriver.cpp
               ${CMAKE_SOURCE_DIR}/tests/link/linktestsupport.h LIBS ravik_core)
target_compile_definitions(tst_linebrowser PRIVATE
    RAVIK_VIEW_BINARY="$<TARGET_FILE:ravik-view>"
    RAVIK_BROWSER_OUTPUT="${CMAKE_CURRENT_BINARY_DIR}/tst_linebrowser-output")
add_dependencies(tst_linebrowser ravik-view)
