# Settings file, graph settings file and operator password (widget-free).
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/settingsfile.h ${CMAKE_CURRENT_LIST_DIR}/settingsfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/systemsettings.h ${CMAKE_CURRENT_LIST_DIR}/systemsettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphsettings.h ${CMAKE_CURRENT_LIST_DIR}/graphsettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/operatorpassword.h ${CMAKE_CURRENT_LIST_DIR}/operatorpassword.cpp
)
