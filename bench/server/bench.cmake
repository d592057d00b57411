sk_bench(server DEPS tool_server game_online_wire engine_net)
