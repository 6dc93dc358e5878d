# Tests of the settings store and the text selection model.
add_executable(lwmodel_tests
  ${CMAKE_CURRENT_LIST_DIR}/IniFile_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Settings_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScopedCurrentDirectory_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextSelection_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextSelectionFiles_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SettingsFault_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextSelectionFault_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SelectionFixture.h)
target_include_directories(lwmodel_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(lwmodel_tests PRIVATE lwmodel lwsettings lwtestsupport GTest::gtest_main)
gtest_discover_tests(lwmodel_tests)
