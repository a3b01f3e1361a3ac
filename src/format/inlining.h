// The library's two inlining marks, for the few functions on the readers' and the loader's
// paths whose inlining the compiler must not choose alone: ZELPARSE_ALWAYS_INLINE for a step
// of a loop that runs for every byte or element, ZELPARSE_NOINLINE for a rare case kept out
// of such a loop. Nothing outside the library includes this header.
#ifndef ZELPARSE_INLINING_H
#define ZELPARSE_INLINING_H

#if defined(__GNUC__)
#define ZELPARSE_ALWAYS_INLINE __attribute__((always_inline)) inline
#else
#define ZELPARSE_ALWAYS_INLINE inline
#endif

#if defined(_MSC_VER)
#define ZELPARSE_NOINLINE __declspec(noinline)
#else
#define ZELPARSE_NOINLINE __attribute__((noinline))
#endif

#endif  // ZELPARSE_INLINING_H
