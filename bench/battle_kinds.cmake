set(BENCH_DEPS battle test_support)
