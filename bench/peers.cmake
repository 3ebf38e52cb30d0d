set(BENCH_DEPS net_client net_transport net_core net_runtime devserver test_support)
