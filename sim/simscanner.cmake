# The simulated scanner boxes, parallel port and start input.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/simscannerinput.h ${CMAKE_CURRENT_LIST_DIR}/simscannerinput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simscannerbox.h ${CMAKE_CURRENT_LIST_DIR}/simscannerbox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simscannerdevice.h ${CMAKE_CURRENT_LIST_DIR}/simscannerdevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simscannerport.h ${CMAKE_CURRENT_LIST_DIR}/simscannerport.cpp
)
