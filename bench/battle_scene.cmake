set(BENCH_DEPS battle_scene battle game_data game_state net_runtime devserver)
