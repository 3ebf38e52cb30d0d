set(BENCH_DEPS ui engine system game_data test_support devserver tinyxml2::tinyxml2)
