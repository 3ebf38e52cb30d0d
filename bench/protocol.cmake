set(BENCH_DEPS game_protocol test_support)
set(BENCH_RMI ProtocolBench.idl)
