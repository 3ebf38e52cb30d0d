set(BENCH_DEPS panels_battle battle_scene_harness battle_scene battle battle_view game_data game_state net_runtime ui platform engine system devserver test_support)
