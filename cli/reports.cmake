# The headless report commands: "print" (program and result lists) and "gauss".
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/reportoptions.h ${CMAKE_CURRENT_LIST_DIR}/reportoptions.cpp
)
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/reportcommands.h ${CMAKE_CURRENT_LIST_DIR}/reportcommands.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultschart.h ${CMAKE_CURRENT_LIST_DIR}/resultschart.cpp
)
# The line in a browser.
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/linecommand.h ${CMAKE_CURRENT_LIST_DIR}/linecommand.cpp
)
