set(BENCH_DEPS platform ui game_data engine system test_support devserver)
