set(BENCH_DEPS session platform ui game_state game_protocol game_data net_client net_core net_runtime engine system test_support devserver)
