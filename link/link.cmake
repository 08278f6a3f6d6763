target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/linklogging.h ${CMAKE_CURRENT_LIST_DIR}/linklogging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linksettings.h
    ${CMAKE_CURRENT_LIST_DIR}/ftdevice.h ${CMAKE_CURRENT_LIST_DIR}/ftdevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fthandle.h ${CMAKE_CURRENT_LIST_DIR}/fthandle.cpp
    ${CMAKE_CURRENT_LIST_DIR}/buffereddevice.h ${CMAKE_CURRENT_LIST_DIR}/buffereddevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/libftdidevice.h ${CMAKE_CURRENT_LIST_DIR}/libftdidevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ttydevice.h ${CMAKE_CURRENT_LIST_DIR}/ttydevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tcpdevice.h ${CMAKE_CURRENT_LIST_DIR}/tcpdevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simulatordevice.h ${CMAKE_CURRENT_LIST_DIR}/simulatordevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simscannerdevice.h ${CMAKE_CURRENT_LIST_DIR}/simscannerdevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllerdevice.h ${CMAKE_CURRENT_LIST_DIR}/controllerdevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/controllerlink.h ${CMAKE_CURRENT_LIST_DIR}/controllerlink.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fasttiming.cpp
    ${CMAKE_CURRENT_LIST_DIR}/linklog.h ${CMAKE_CURRENT_LIST_DIR}/linklog.cpp
)
