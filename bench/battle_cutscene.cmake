set(BENCH_DEPS battlescene_cutscene ui game_state game_data engine system devserver)
