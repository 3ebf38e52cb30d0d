set(BENCH_DEPS ui_rows ui game_state game_data battle engine net_runtime system test_support devserver)
