set(BENCH_DEPS panels_battle battle_scene battle_view battle game_data game_state net_runtime ui platform engine system devserver test_support)
