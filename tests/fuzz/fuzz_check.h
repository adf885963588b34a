// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A failed invariant must stop the process: libFuzzer then keeps the input as a crash,
// and the corpus replay exits with an error, so neither can report a broken property as
// a pass.
#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)
