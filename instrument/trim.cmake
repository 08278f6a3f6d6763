# The analyser's trim procedures and their window.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/trimprocedure.h ${CMAKE_CURRENT_LIST_DIR}/trimprocedure.cpp
)
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/trimwindow.h ${CMAKE_CURRENT_LIST_DIR}/trimwindow.cpp
)
