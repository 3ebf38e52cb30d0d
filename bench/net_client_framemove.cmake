set(BENCH_DEPS net_client net_core net_runtime test_support)
