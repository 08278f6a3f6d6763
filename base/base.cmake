# The ground every subsystem stands on, free of widgets: the operator-question interface and
# its console form, the program-wide state, the station folder, its lock and its checked file access,
# the one wait service with its real and virtual clocks, the command-line reading every
# command shares, and the opening of the station's SQLite files.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/operator.h ${CMAKE_CURRENT_LIST_DIR}/operator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/consoleoperator.h ${CMAKE_CURRENT_LIST_DIR}/consoleoperator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mainstate.h ${CMAKE_CURRENT_LIST_DIR}/mainstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stationfolder.h ${CMAKE_CURRENT_LIST_DIR}/stationfolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stationlock.h ${CMAKE_CURRENT_LIST_DIR}/stationlock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stationfile.h ${CMAKE_CURRENT_LIST_DIR}/stationfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fieldtext.h ${CMAKE_CURRENT_LIST_DIR}/fieldtext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/commandline.h ${CMAKE_CURRENT_LIST_DIR}/commandline.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sqlitefile.h ${CMAKE_CURRENT_LIST_DIR}/sqlitefile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/waitservice.h ${CMAKE_CURRENT_LIST_DIR}/waitservice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/realwaitservice.h ${CMAKE_CURRENT_LIST_DIR}/realwaitservice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/virtualwaitservice.h ${CMAKE_CURRENT_LIST_DIR}/virtualwaitservice.cpp
)
