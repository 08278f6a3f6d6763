# The analyser driver: engineering values, settings commands and cache, step measurement.
target_sources(ravik_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/instrumentlogging.h ${CMAKE_CURRENT_LIST_DIR}/instrumentlogging.cpp
    ${CMAKE_CURRENT_LIST_DIR}/engineeringvalues.h ${CMAKE_CURRENT_LIST_DIR}/engineeringvalues.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stepresult.h ${CMAKE_CURRENT_LIST_DIR}/stepresult.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resultreply.h ${CMAKE_CURRENT_LIST_DIR}/resultreply.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settingcommand.h ${CMAKE_CURRENT_LIST_DIR}/settingcommand.cpp
    ${CMAKE_CURRENT_LIST_DIR}/settingranges.h ${CMAKE_CURRENT_LIST_DIR}/settingranges.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sentsettings.h ${CMAKE_CURRENT_LIST_DIR}/sentsettings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scanner.h
    ${CMAKE_CURRENT_LIST_DIR}/driver7180.h ${CMAKE_CURRENT_LIST_DIR}/driver7180.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stepmeasurement.cpp
)
