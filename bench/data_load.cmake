set(BENCH_DEPS game_data system devserver)
