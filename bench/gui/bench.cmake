sk_bench(gui DEPS engine_gui game_battle_hud_panel)
