# The rule every chart axis of the station follows.
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/chartaxis.h ${CMAKE_CURRENT_LIST_DIR}/chartaxis.cpp
)
