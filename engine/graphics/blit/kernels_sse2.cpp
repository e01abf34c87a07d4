// The SSE2 row kernels (the x86-64 baseline).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/graphics/blit/kernels.h"

#if KAGERO_BLIT_X86
#include <immintrin.h>

#pragma GCC diagnostic ignored "-Wpsabi"
#define KERNEL_VB 16
#define KERNEL_NS blit_sse2
#include "engine/graphics/blit/kernels_vector.inc"

const BlitKernels& Sse2Kernels() { return blit_sse2::Kernels(); }

#endif  // KAGERO_BLIT_X86
