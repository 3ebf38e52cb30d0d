set(BENCH_DEPS panels_kit ui_rows ui game_state game_data battle engine system panel_harness test_support devserver)
