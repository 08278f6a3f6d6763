# Process capability, control charts and the run rules: plain figures, no widgets.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/controlconstants.h ${CMAKE_CURRENT_LIST_DIR}/controlconstants.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultseries.h ${CMAKE_CURRENT_LIST_DIR}/resultseries.cpp
    ${CMAKE_CURRENT_LIST_DIR}/subgrouppoints.h ${CMAKE_CURRENT_LIST_DIR}/subgrouppoints.cpp
    ${CMAKE_CURRENT_LIST_DIR}/spread.h ${CMAKE_CURRENT_LIST_DIR}/spread.cpp
    ${CMAKE_CURRENT_LIST_DIR}/capability.h ${CMAKE_CURRENT_LIST_DIR}/capability.cpp
    ${CMAKE_CURRENT_LIST_DIR}/runrules.h ${CMAKE_CURRENT_LIST_DIR}/runrules.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controlchart.h ${CMAKE_CURRENT_LIST_DIR}/controlchart.cpp
    ${CMAKE_CURRENT_LIST_DIR}/driftcheck.h ${CMAKE_CURRENT_LIST_DIR}/driftcheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/capabilitytext.h ${CMAKE_CURRENT_LIST_DIR}/capabilitytext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/frozenbaselines.h ${CMAKE_CURRENT_LIST_DIR}/frozenbaselines.cpp
    ${CMAKE_CURRENT_LIST_DIR}/driftwatch.h ${CMAKE_CURRENT_LIST_DIR}/driftwatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/capabilitytable.h ${CMAKE_CURRENT_LIST_DIR}/capabilitytable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chartcaption.h
    ${CMAKE_CURRENT_LIST_DIR}/storedchart.h ${CMAKE_CURRENT_LIST_DIR}/storedchart.cpp
)
