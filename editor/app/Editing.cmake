# The text selection dialog and the text edit dialog, part of lwdialogs.
if(TARGET lwdialogs)
  target_sources(lwdialogs PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/DialogPlacement.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelectionTableModel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditTextDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelectTextDlg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../resources/EditTextDlg.ui
    ${CMAKE_CURRENT_LIST_DIR}/../resources/SelectTextDlg.ui
    ${CMAKE_CURRENT_LIST_DIR}/../resources/SelectTextMenu.h)
  set_property(TARGET lwdialogs APPEND PROPERTY AUTOUIC_SEARCH_PATHS
    ${CMAKE_CURRENT_LIST_DIR}/../resources)
  target_include_directories(lwdialogs PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../resources)
  if(TARGET lwmodel)
    target_link_libraries(lwdialogs PUBLIC lwmodel)
  endif()
endif()
