# Fixture switching and the handler's start input.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/scannercodes.h ${CMAKE_CURRENT_LIST_DIR}/scannercodes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fixturetrouble.h ${CMAKE_CURRENT_LIST_DIR}/fixturetrouble.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scannerbox.h ${CMAKE_CURRENT_LIST_DIR}/scannerbox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/switchingscanner.h ${CMAKE_CURRENT_LIST_DIR}/switchingscanner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startinput.h
    ${CMAKE_CURRENT_LIST_DIR}/scan371b.h ${CMAKE_CURRENT_LIST_DIR}/scan371b.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scan517.h ${CMAKE_CURRENT_LIST_DIR}/scan517.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parallelport.h ${CMAKE_CURRENT_LIST_DIR}/parallelport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parallelportaccess.h
    ${CMAKE_CURRENT_LIST_DIR}/parallelportaccess.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simscannerport.h ${CMAKE_CURRENT_LIST_DIR}/simscannerport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parallelscanner.h ${CMAKE_CURRENT_LIST_DIR}/parallelscanner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parallelstartinput.h
    ${CMAKE_CURRENT_LIST_DIR}/parallelstartinput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/vacuumbox.h ${CMAKE_CURRENT_LIST_DIR}/vacuumbox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fixturecontrol.h ${CMAKE_CURRENT_LIST_DIR}/fixturecontrol.cpp
)
