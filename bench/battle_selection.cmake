set(BENCH_DEPS panels_battlesel panels_kit app session platform ui ui_rows game_state game_protocol game_data
  net_core net_runtime engine system devserver test_support)
