set(BENCH_DEPS update game_state game_data engine system devserver test_support)
