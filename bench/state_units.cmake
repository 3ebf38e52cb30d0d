set(BENCH_DEPS game_state game_data system test_support devserver)
