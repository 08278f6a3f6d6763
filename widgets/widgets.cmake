# The windows and controls every window shares: the station look and header bar, the message
# dialog, the file and folder dialogs, the input windows, the progress window, the radio
# group, and the operator interface answered by these windows.
target_sources(ravik_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/stationstyle.h ${CMAKE_CURRENT_LIST_DIR}/stationstyle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/enterkey.h ${CMAKE_CURRENT_LIST_DIR}/enterkey.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messagedialog.h ${CMAKE_CURRENT_LIST_DIR}/messagedialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messagelabel.h ${CMAKE_CURRENT_LIST_DIR}/messagelabel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/shellfilelist.h ${CMAKE_CURRENT_LIST_DIR}/shellfilelist.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filedialogbase.h ${CMAKE_CURRENT_LIST_DIR}/filedialogbase.cpp
    ${CMAKE_CURRENT_LIST_DIR}/openfiledialog.h ${CMAKE_CURRENT_LIST_DIR}/openfiledialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/savefiledialog.h ${CMAKE_CURRENT_LIST_DIR}/savefiledialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/inputboxwindow.h ${CMAKE_CURRENT_LIST_DIR}/inputboxwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/inputnumberwindow.h ${CMAKE_CURRENT_LIST_DIR}/inputnumberwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/foldertree.h ${CMAKE_CURRENT_LIST_DIR}/foldertree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/placesbox.h ${CMAKE_CURRENT_LIST_DIR}/placesbox.cpp
    ${CMAKE_CURRENT_LIST_DIR}/selectdirectorydialog.h
    ${CMAKE_CURRENT_LIST_DIR}/selectdirectorydialog.cpp
    ${CMAKE_CURRENT_LIST_DIR}/textinputwindow.h ${CMAKE_CURRENT_LIST_DIR}/textinputwindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/widgetoperator.h ${CMAKE_CURRENT_LIST_DIR}/widgetoperator.cpp
    ${CMAKE_CURRENT_LIST_DIR}/progresswindow.h ${CMAKE_CURRENT_LIST_DIR}/progresswindow.cpp
    ${CMAKE_CURRENT_LIST_DIR}/radiogroup.h ${CMAKE_CURRENT_LIST_DIR}/radiogroup.cpp
)
