sk_bench(pools DEPS game_core_pools)
