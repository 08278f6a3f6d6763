# The simulated scanner boxes and start input.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/simscannerinput.h ${CMAKE_CURRENT_LIST_DIR}/simscannerinput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simscannerbox.h ${CMAKE_CURRENT_LIST_DIR}/simscannerbox.cpp
)
