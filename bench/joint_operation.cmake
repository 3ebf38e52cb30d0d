set(BENCH_DEPS panels_battlesel panels_army panels_basecamp app panels_kit tutorial session update platform ui_rows ui
  game_state game_protocol game_data battlescene_scene battle net_core net_runtime engine system devserver test_support)
