set(BENCH_DEPS panels_battle battlescene_scene battlescene_view battle game_data game_state net_runtime ui platform engine system devserver test_support)
