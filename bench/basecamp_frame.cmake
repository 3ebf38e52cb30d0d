set(BENCH_DEPS app battlescene_scene session platform ui game_state game_protocol game_data net_core
  net_runtime engine system devserver test_support)
