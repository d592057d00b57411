sk_bench(render DEPS engine_render engine_tween)
