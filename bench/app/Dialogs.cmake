# Benchmarks of the dialogs (offscreen): the text selection dialog on 100,000 entries.
if(TARGET lwdialogs)
  add_executable(lwdialogs_bench ${CMAKE_CURRENT_LIST_DIR}/SelectTextDlg_bench.cpp)
  target_link_libraries(lwdialogs_bench PRIVATE lwdialogs lwmodel lwtexttable benchmark::benchmark)
endif()
