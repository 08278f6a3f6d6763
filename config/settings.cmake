# Settings file, graph settings file and operator password (widget-free).
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/settingsfile.h ${CMAKE_CURRENT_LIST_DIR}/settingsfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/systemsettings.h ${CMAKE_CURRENT_LIST_DIR}/systemsettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/graphsettings.h ${CMAKE_CURRENT_LIST_DIR}/graphsettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/operatorpassword.h ${CMAKE_CURRENT_LIST_DIR}/operatorpassword.cpp
)

# The setup dialog's state (widget-free).
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/setupmodel.h ${CMAKE_CURRENT_LIST_DIR}/setupmodel.cpp
)

# The windows.
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/setupdialog.h ${CMAKE_CURRENT_LIST_DIR}/setupdialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/setupdialoglayout.cpp
    ${CMAKE_CURRENT_LIST_DIR}/passwordwindow.h ${CMAKE_CURRENT_LIST_DIR}/passwordwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/changepasswordwindow.h ${CMAKE_CURRENT_LIST_DIR}/changepasswordwindow.cpp
)
