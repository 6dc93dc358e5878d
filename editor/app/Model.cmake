# The window-independent model: settings store and text selection model (QtCore only).
target_sources(lwsettings PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Settings.cpp)
