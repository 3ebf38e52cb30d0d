set(BENCH_DEPS panels_basecamp panels_battlesel panels_kit app session platform ui game_state game_protocol game_data
  net_core net_runtime engine system devserver test_support)
