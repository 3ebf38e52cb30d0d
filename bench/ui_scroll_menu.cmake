set(BENCH_DEPS ui engine test_support)
