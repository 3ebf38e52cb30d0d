set(BENCH_DEPS panels_army panels_basecamp panels_kit app session platform ui_rows ui game_state game_protocol
  game_data net_core net_runtime engine system devserver panel_harness test_support)
