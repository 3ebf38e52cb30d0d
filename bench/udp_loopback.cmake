set(BENCH_DEPS net_transport test_support)
