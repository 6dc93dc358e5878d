# Widget tests of the text selection dialog and the text edit dialog, and the
# whole road of work end to end; offscreen.
if(COMMAND lw_add_dialog_test AND TARGET lwdialogs)
  lw_add_dialog_test(lwediting_tests
    ${CMAKE_CURRENT_LIST_DIR}/SelectTextDlgFixture.h
    ${CMAKE_CURRENT_LIST_DIR}/SelectTextDlgDriver.h
    ${CMAKE_CURRENT_LIST_DIR}/SelectTextDlgModel_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelectTextDlgPlacement_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EditTextDlg_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelectTextDlg_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SelectTextDlgFromMain_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EndToEnd_test.cpp)
  target_link_libraries(lwediting_tests PRIVATE lwdialogs lwmodel lwtexttable Qt6::Test)
endif()
