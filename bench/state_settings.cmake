set(BENCH_DEPS game_state system devserver tinyxml2::tinyxml2)
