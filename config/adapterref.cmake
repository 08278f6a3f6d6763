# Adapter reference lists: the contact-to-channel map of the loaded test file.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/adapterreflist.h ${CMAKE_CURRENT_LIST_DIR}/adapterreflist.cpp
)
