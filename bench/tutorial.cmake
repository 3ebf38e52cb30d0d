set(BENCH_DEPS tutorial platform ui_rows ui game_state game_data engine system test_support devserver
  tinyxml2::tinyxml2)
