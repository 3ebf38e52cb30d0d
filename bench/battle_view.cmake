set(BENCH_DEPS battlescene_view ui engine game_data system devserver test_support)
