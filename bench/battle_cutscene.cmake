set(BENCH_DEPS battle_cutscene ui game_state game_data engine system devserver)
