target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/operator.h ${CMAKE_CURRENT_LIST_DIR}/operator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/consoleoperator.h ${CMAKE_CURRENT_LIST_DIR}/consoleoperator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stationfolder.h ${CMAKE_CURRENT_LIST_DIR}/stationfolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stationfile.h ${CMAKE_CURRENT_LIST_DIR}/stationfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/singleinstance.h ${CMAKE_CURRENT_LIST_DIR}/singleinstance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mainstate.h ${CMAKE_CURRENT_LIST_DIR}/mainstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/passwordgate.h ${CMAKE_CURRENT_LIST_DIR}/passwordgate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mainwindowgeometry.h
    ${CMAKE_CURRENT_LIST_DIR}/applogging.h ${CMAKE_CURRENT_LIST_DIR}/applogging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stationcore.h ${CMAKE_CURRENT_LIST_DIR}/stationcore.cpp
)
