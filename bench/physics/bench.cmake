sk_bench(physics DEPS engine_physics)
# The raw Box2D world that the engine's figure is held against.
target_link_libraries(bench_physics PRIVATE PkgConfig::BOX2D)
