set(BENCH_DEPS battle_scene battle battle_view game_data game_state net_runtime ui platform engine system devserver test_support)
