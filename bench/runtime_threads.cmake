set(BENCH_DEPS net_runtime)
