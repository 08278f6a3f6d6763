target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/simlogging.h ${CMAKE_CURRENT_LIST_DIR}/simlogging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simrecords.h
    ${CMAKE_CURRENT_LIST_DIR}/simcomponent.h ${CMAKE_CURRENT_LIST_DIR}/simcomponent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simfixture.h ${CMAKE_CURRENT_LIST_DIR}/simfixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simnumbers.h ${CMAKE_CURRENT_LIST_DIR}/simnumbers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simfaults.h ${CMAKE_CURRENT_LIST_DIR}/simfaults.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simnoise.h ${CMAKE_CURRENT_LIST_DIR}/simnoise.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simmeasurement.h ${CMAKE_CURRENT_LIST_DIR}/simmeasurement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simanalyser.h ${CMAKE_CURRENT_LIST_DIR}/simanalyser.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simcontroller.h ${CMAKE_CURRENT_LIST_DIR}/simcontroller.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simconfig.h ${CMAKE_CURRENT_LIST_DIR}/simconfig.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simstation.h ${CMAKE_CURRENT_LIST_DIR}/simstation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/simserver.h ${CMAKE_CURRENT_LIST_DIR}/simserver.cpp
)
