#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant inside a fuzz entry function: libFuzzer keeps the input that aborts.
#define FUZZ_CHECK(condition)                                                            \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (false)
