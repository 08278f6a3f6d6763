# The headless "sweep" command: its options are widget-free, the chart it draws is not.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/sweepoptions.h ${CMAKE_CURRENT_LIST_DIR}/sweepoptions.cpp
)
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/headlesssweep.h ${CMAKE_CURRENT_LIST_DIR}/headlesssweep.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sweepshow.h ${CMAKE_CURRENT_LIST_DIR}/sweepshow.cpp
)
