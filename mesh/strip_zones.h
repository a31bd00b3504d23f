// Once the slabs have streamed: the zones at the strips' borders, which the
// strips left at full detail, shaped side by side on the worker threads,
// and then every part joined into one mesh.
//
// The triangles whose centres lie within a window around a border leave
// their strips for a chunk of that zone's own; the rest of the strips stays
// as it is. A zone's chunk changes only triangles within its band (the
// window less a gap at either edge): a triangle that does not lie within
// the band keeps all its corners locked, and so does one of the strips'
// that comes near the band, which the chunk keeps clear of as a fixed
// triangle. So the triangles a zone changes stay away from every other
// zone's changes and from the strips, and the mesh does not depend on the
// threads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "fractal/cancellation.h"
#include "mesh/shaping_chunk.h"

namespace velmora {

using ShapingChunks = std::vector<std::unique_ptr<ShapingChunk>>;

// The zones of the strips' layout in chunks of their own, each cleaned and
// simplified within maxError (0: cleaned only) down to its share of the
// budget, as the strips' triangles built under its window weigh it. The
// strips lose the triangles their zones took. nullopt when the cancel flag
// was raised.
std::optional<ShapingChunks> shapedZones(ShapingChunks& strips, const ChunkLayout& layout,
                                         const ShapingScale& scale, std::uint64_t budget,
                                         double maxError, const CancelFlag* cancel);

// The strips and their zones joined into one, which editing resumes on;
// each part's memory is given back as soon as it is in. Vertices that two
// parts share are locked in both, each holding the whole quadric; no
// vertex is locked in the whole.
std::unique_ptr<ShapingChunk> joinedParts(ShapingChunks parts, const ShapingScale& scale);

}  // namespace velmora
