// The AVX2 row kernels, chosen at run time when the processor has AVX2. Everything included
// above the target pragma is compiled for the baseline.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/graphics/blit/kernels.h"

#if KAGERO_BLIT_X86
#include <immintrin.h>

// GCC takes the target from its pragma; clang (the fuzz build) ignores that pragma and needs
// the target attribute applied to every function instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC diagnostic ignored "-Wpsabi"
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
#define KERNEL_VB 32
#define KERNEL_NS blit_avx2
#include "engine/graphics/blit/kernels_vector.inc"
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const BlitKernels& Avx2Kernels() { return blit_avx2::Kernels(); }

#endif  // KAGERO_BLIT_X86
