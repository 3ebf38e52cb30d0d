set(BENCH_DEPS headless_run devserver game_protocol net_client net_core net_runtime engine system)
