# The tick arithmetic every chart of the station follows, free of the chart library.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/axisticks.h ${CMAKE_CURRENT_LIST_DIR}/axisticks.cpp
)
# The chart library's axes following it.
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/chartaxis.h ${CMAKE_CURRENT_LIST_DIR}/chartaxis.cpp
)
