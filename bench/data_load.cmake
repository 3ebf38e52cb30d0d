set(BENCH_DEPS game_data system devserver tinyxml2::tinyxml2)
