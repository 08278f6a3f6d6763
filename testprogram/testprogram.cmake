# Test programs: the step table, the test file, the comma import, the choice lists and the
# step commands (widget-free).
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/testprogram.h ${CMAKE_CURRENT_LIST_DIR}/testprogram.cpp
    ${CMAKE_CURRENT_LIST_DIR}/editorpages.h ${CMAKE_CURRENT_LIST_DIR}/editorpages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/choicelists.h ${CMAKE_CURRENT_LIST_DIR}/choicelists.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stepstore.h ${CMAKE_CURRENT_LIST_DIR}/stepstore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fieldcheck.h ${CMAKE_CURRENT_LIST_DIR}/fieldcheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/testfile.h ${CMAKE_CURRENT_LIST_DIR}/testfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commaimport.h ${CMAKE_CURRENT_LIST_DIR}/commaimport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stepeditor.h ${CMAKE_CURRENT_LIST_DIR}/stepeditor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/changeformmodel.h ${CMAKE_CURRENT_LIST_DIR}/changeformmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gotosteplist.h ${CMAKE_CURRENT_LIST_DIR}/gotosteplist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/testfilecommands.h ${CMAKE_CURRENT_LIST_DIR}/testfilecommands.cpp
)
