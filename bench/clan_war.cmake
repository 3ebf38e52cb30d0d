set(BENCH_DEPS panels_clan panels_kit app battlescene_scene session platform ui_rows ui game_state game_protocol
  game_data net_core net_runtime engine system devserver test_support)
