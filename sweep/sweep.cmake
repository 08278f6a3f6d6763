# The sweep: state, line tables, the line run and the sweep data file.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/sweeplogging.h ${CMAKE_CURRENT_LIST_DIR}/sweeplogging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweepstate.h ${CMAKE_CURRENT_LIST_DIR}/sweepstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweeptables.h ${CMAKE_CURRENT_LIST_DIR}/sweeptables.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweepcontrols.h
    ${CMAKE_CURRENT_LIST_DIR}/sweepmodel.h ${CMAKE_CURRENT_LIST_DIR}/sweepmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweepinputs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweeplines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweepaxes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweepsave.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweeprun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweepfile.h ${CMAKE_CURRENT_LIST_DIR}/sweepfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweepfilereader.h ${CMAKE_CURRENT_LIST_DIR}/sweepfilereader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweepload.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphsetupmodel.h ${CMAKE_CURRENT_LIST_DIR}/graphsetupmodel.cpp
)
