set(BENCH_DEPS devserver net_transport)
