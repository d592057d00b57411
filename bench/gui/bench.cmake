sk_bench(gui DEPS engine_gui)
target_compile_definitions(bench_gui PRIVATE SK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
