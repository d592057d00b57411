sk_bench(filters DEPS game_data_filters)
