# The step editor pages of the main window, the test-file windows ("Go to Step...",
# File Information) and the sweep window's change window; the File Information window's
# work is widget-free.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/fileinformation.h ${CMAKE_CURRENT_LIST_DIR}/fileinformation.cpp
)
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/pagebinder.h ${CMAKE_CURRENT_LIST_DIR}/pagebinder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lcrpage.h ${CMAKE_CURRENT_LIST_DIR}/lcrpage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/transformerpage.h ${CMAKE_CURRENT_LIST_DIR}/transformerpage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/gotostepwindow.h ${CMAKE_CURRENT_LIST_DIR}/gotostepwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/changeform.h ${CMAKE_CURRENT_LIST_DIR}/changeform.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fileinformationwindow.h
    ${CMAKE_CURRENT_LIST_DIR}/fileinformationwindow.cpp
)
