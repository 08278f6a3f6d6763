# The translation tables: message texts and the control texts of every window.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/translations.h ${CMAKE_CURRENT_LIST_DIR}/translations.cpp
)
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/controltexts.h ${CMAKE_CURRENT_LIST_DIR}/controltexts.cpp
)
