set(BENCH_DEPS net_core test_support)
set(BENCH_RMI RmiBench.idl)
