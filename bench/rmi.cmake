set(BENCH_DEPS net_core)
set(BENCH_RMI RmiBench.idl)
