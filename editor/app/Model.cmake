# The window-independent model: settings store and text selection model (QtCore only).
target_sources(lwsettings PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp)

add_library(lwmodel STATIC ${CMAKE_CURRENT_LIST_DIR}/TextSelection.cpp)
target_include_directories(lwmodel PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(lwmodel PUBLIC lwsettings lwtexttable Qt6::Core)
