// Large blocks of memory (a mesh's arrays, a lattice's slices, the strips of
// a mesh being shaped) come straight from the system and go back to it as
// soon as they are freed. The allocator otherwise keeps a freed block for
// later in the pool of the thread that made it, and with the strips shaped
// on one worker thread after another a long export held about a quarter
// more memory than it used.
#pragma once

namespace velmora {

// From now on, in the whole process; call it once at start.
void takeLargeBlocksFromTheSystem();

}  // namespace velmora
