set(BENCH_DEPS engine)
