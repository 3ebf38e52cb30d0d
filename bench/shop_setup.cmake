set(BENCH_DEPS panels_shop panels_kit app session platform ui_rows ui game_state game_protocol battle game_data
  net_core net_runtime engine system devserver test_support)
