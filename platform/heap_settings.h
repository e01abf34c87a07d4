#pragma once
// How the C library's allocator treats the program's large blocks (pictures, layers, sound
// stores). By default it starts to keep blocks above 128 KiB in its heap as soon as one such
// block has been freed, raising its limit up to the largest block seen: the frame-sized
// pictures of a screen then stay in the heap after the screen closes, scattered among small
// blocks that keep that memory from going back to the system. With the limit fixed, every
// large block has pages of its own, given back when it is freed, and pages never written (an
// alpha map nobody draws on, the unused end of a store) are never taken from the system.
#include <cstddef>

// The fixed limit: blocks of this size and more get pages of their own.
constexpr size_t kOwnPagesFromBytes = size_t{128} << 10;

// Called once at start, before the large blocks are made. False when the allocator refuses.
bool KeepLargeBlocksInOwnPages();
