# Benchmarks of the text selection model.
add_executable(lwmodel_bench ${CMAKE_CURRENT_LIST_DIR}/TextSelection_bench.cpp)
target_link_libraries(lwmodel_bench PRIVATE lwmodel benchmark::benchmark)
