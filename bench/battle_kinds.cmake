set(BENCH_DEPS battle devserver)
