set(BENCH_DEPS game_data test_support)
