/*
 * Defines an assertion macro that, when DW_ASSERTS is defined and nonzero, prints the failed
 * condition with its file and line to stderr and aborts.
 */
#pragma once

#include <cstdio>
#include <cstdlib>

#if defined(DW_ASSERTS) && DW_ASSERTS
#define DW_ASSERT(cond, message)                                                                             \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", __FILE__, __LINE__, #cond, message);  \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
#else
/* The condition is not evaluated in this form, so it must have no side effects the program needs. */
#define DW_ASSERT(cond, message) ((void)0)
#endif
