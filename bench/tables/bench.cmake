sk_bench(tables DEPS game_data_tables game_data_tables_units game_data_tables_levels)
target_compile_definitions(bench_tables PRIVATE SK_DATAPACK_DIR="${CMAKE_BINARY_DIR}/datapack")
add_dependencies(bench_tables datapack)
