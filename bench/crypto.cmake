set(BENCH_DEPS net_runtime test_support OpenSSL::Crypto)
