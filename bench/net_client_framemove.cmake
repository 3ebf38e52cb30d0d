set(BENCH_DEPS net_client test_support)
