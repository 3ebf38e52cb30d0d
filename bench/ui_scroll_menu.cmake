set(BENCH_DEPS ui)
