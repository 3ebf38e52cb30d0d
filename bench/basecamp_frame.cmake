set(BENCH_DEPS app battle_scene session platform ui game_state game_protocol game_data net_core
  net_runtime engine system devserver test_support)
