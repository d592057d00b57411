sk_bench(gui DEPS engine_gui)
