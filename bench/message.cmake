set(BENCH_DEPS net_core)
