sk_bench(startup DEPS)
target_compile_definitions(bench_startup PRIVATE SK_SKIRMISH="$<TARGET_FILE:skirmish>"
  SK_READY_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/ready.lua")
add_dependencies(bench_startup skirmish)
