// The AVX2 row kernels, chosen at run time when the processor has AVX2. Everything included
// above the target pragma is compiled for the baseline.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <immintrin.h>

#include "engine/graphics/blit/kernels.h"

#pragma GCC diagnostic ignored "-Wpsabi"
#pragma GCC push_options
#pragma GCC target("avx2")
#define KERNEL_VB 32
#define KERNEL_NS blit_avx2
#include "engine/graphics/blit/kernels_vector.inc"
#pragma GCC pop_options

const BlitKernels& Avx2Kernels() { return blit_avx2::Kernels(); }
