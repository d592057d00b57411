sk_bench(binding DEPS game_ui_bindings engine_gui)
