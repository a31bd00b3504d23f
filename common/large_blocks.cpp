#include "common/large_blocks.h"

#include <malloc.h>

namespace velmora {

namespace {

// Blocks of at least this many bytes. A fixed threshold also stops the
// allocator from raising it after each large block freed, which would send
// later ones back to the pools.
constexpr int kLargeBlockBytes = 1 << 20;

}  // namespace

void takeLargeBlocksFromTheSystem() { mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes); }

}  // namespace velmora
