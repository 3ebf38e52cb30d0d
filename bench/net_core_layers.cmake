set(BENCH_DEPS net_core test_support ZLIB::ZLIB)
