# The dialogs on QtWidgets and the Lorewright executable.
set(LW_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR}/../resources)

# The window-free part of the shell: editions, the set-up's size rules and
# original files, the single-instance lock and the start-up's folder switch.
add_library(lwsetup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Editions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArchiveSizeCheck.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OriginalFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramFolder.cpp)
target_include_directories(lwsetup PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(lwsetup PUBLIC lwbridge lwsettings Qt6::Core)

add_library(lwdialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DialogUnits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageBoxReporter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileDialogChooser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AboutDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InitDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainDlg.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AppEntry.cpp
  ${LW_RESOURCES_DIR}/MainDlg.ui
  ${LW_RESOURCES_DIR}/AboutDlg.ui
  ${LW_RESOURCES_DIR}/InitDlg.ui)
set_target_properties(lwdialogs PROPERTIES AUTOUIC_SEARCH_PATHS ${LW_RESOURCES_DIR})
target_include_directories(lwdialogs PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(lwdialogs PUBLIC lwsetup lwtexttable lwbridge lwsettings Qt6::Widgets)
# The application icon (128); a static library needs the resource's object files
# carried to whoever links it, which qt_add_resources arranges.
qt_add_resources(lwdialogs lwicons PREFIX /lorewright BASE ${LW_RESOURCES_DIR}
  FILES ${LW_RESOURCES_DIR}/Lorewright.png)

add_executable(Lorewright ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(Lorewright PRIVATE lwdialogs)

# The ready program folder: Lorewright and TARNBOX side by side with the three
# edition folders and "temp", and the demonstration archive beside the folder.
set(LW_PROGRAM_FOLDER ${CMAKE_BINARY_DIR}/Lorewright)
set(LW_DEMO_ARCHIVE ${CMAKE_BINARY_DIR}/Runeveil2-demo.cff)
add_custom_command(OUTPUT ${LW_DEMO_ARCHIVE}
  COMMAND lwdemo ${LW_DEMO_ARCHIVE}
  DEPENDS lwdemo
  COMMENT "Writing the demonstration archive"
  VERBATIM)
add_custom_target(lorewright_folder ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${LW_PROGRAM_FOLDER}
    "${LW_PROGRAM_FOLDER}/Ashen Crown" "${LW_PROGRAM_FOLDER}/Frost Gate"
    "${LW_PROGRAM_FOLDER}/Oath of Embers" "${LW_PROGRAM_FOLDER}/temp"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
    $<TARGET_FILE:Lorewright> $<TARGET_FILE:TARNBOX> ${LW_PROGRAM_FOLDER}
  DEPENDS Lorewright TARNBOX ${LW_DEMO_ARCHIVE}
  COMMENT "Laying out the program folder ${LW_PROGRAM_FOLDER}"
  VERBATIM)

include(${CMAKE_CURRENT_LIST_DIR}/Editing.cmake OPTIONAL)
