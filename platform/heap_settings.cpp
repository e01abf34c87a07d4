#include "platform/heap_settings.h"

#include <malloc.h>

bool KeepLargeBlocksInOwnPages() {
  // Setting the threshold turns the allocator's own raising of it off.
  return mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnPagesFromBytes)) == 1;
}
