# Widget tests of the dialogs, run offscreen.

# Shared fixtures of the dialog tests (also for the text selection and edit
# dialogs' tests): a scratch program folder with the built packer, a test main
# with a QApplication, and acting inside modal dialogs.
add_library(lwdialogtestsupport STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DialogTestSupport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DialogTestSupport.h
  ${CMAKE_CURRENT_LIST_DIR}/DialogTestMain.cpp)
target_include_directories(lwdialogtestsupport PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(lwdialogtestsupport PRIVATE
  LW_TARNBOX_PATH="$<TARGET_FILE:TARNBOX>")
target_link_libraries(lwdialogtestsupport PUBLIC
  lwtestsupport lwsettings lwdemolib GTest::gtest Qt6::Widgets Qt6::Test)
add_dependencies(lwdialogtestsupport TARNBOX)

# Registers a widget test program: offscreen, discovered before the run.
function(lw_add_dialog_test target)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE lwdialogtestsupport)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

lw_add_dialog_test(lwsetup_tests ${CMAKE_CURRENT_LIST_DIR}/Setup_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppStartup_test.cpp)
target_link_libraries(lwsetup_tests PRIVATE lwsetup lwtexttable)

lw_add_dialog_test(lwmaindlg_tests ${CMAKE_CURRENT_LIST_DIR}/MainDlg_test.cpp)
target_link_libraries(lwmaindlg_tests PRIVATE lwdialogs)

lw_add_dialog_test(lwinitdlg_tests ${CMAKE_CURRENT_LIST_DIR}/InitDlg_test.cpp)
target_link_libraries(lwinitdlg_tests PRIVATE lwdialogs)

# The editor as a process: a host around the real start-up, and its tests.
add_executable(lwapphost ${CMAKE_CURRENT_LIST_DIR}/AppHost.cpp)
target_link_libraries(lwapphost PRIVATE lwdialogs Qt6::Test)
add_executable(lwapp_tests ${CMAKE_CURRENT_LIST_DIR}/App_test.cpp)
target_compile_definitions(lwapp_tests PRIVATE LW_APPHOST_PATH="$<TARGET_FILE:lwapphost>")
target_link_libraries(lwapp_tests PRIVATE Qt6::Core GTest::gtest_main)
add_dependencies(lwapp_tests lwapphost)
gtest_discover_tests(lwapp_tests DISCOVERY_MODE PRE_TEST)

include(${CMAKE_CURRENT_LIST_DIR}/Editing.cmake OPTIONAL)
