set(BENCH_DEPS battle_view ui engine game_data system devserver test_support)
