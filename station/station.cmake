# The station as the windows and the headless commands use it: the test program with its
# editor and file commands, the analyser driver and the fixture, and the program-wide state.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/stationcore.h ${CMAKE_CURRENT_LIST_DIR}/stationcore.cpp
)
