set(BENCH_DEPS game_state test_support)
