# The production run: run controller, result grid and display models, data files.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/runlogging.h ${CMAKE_CURRENT_LIST_DIR}/runlogging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runstate.h ${CMAKE_CURRENT_LIST_DIR}/runstate.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultgrid.h ${CMAKE_CURRENT_LIST_DIR}/resultgrid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultdisplay.h ${CMAKE_CURRENT_LIST_DIR}/resultdisplay.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datafile.h ${CMAKE_CURRENT_LIST_DIR}/datafile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datafiledialogs.h
    ${CMAKE_CURRENT_LIST_DIR}/datastore.h ${CMAKE_CURRENT_LIST_DIR}/datastore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultsrecording.h ${CMAKE_CURRENT_LIST_DIR}/resultsrecording.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultscatchup.h ${CMAKE_CURRENT_LIST_DIR}/resultscatchup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runcontroller.h ${CMAKE_CURRENT_LIST_DIR}/runcontroller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runstep.cpp
    ${CMAKE_CURRENT_LIST_DIR}/singletest.cpp
)
