#include "mesh/shaping_chunk.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// In lattice steps: the gap kept between triangles that do not touch, the
// edges cleaning removes, and the cell of the triangle grid.
constexpr double kMarginSteps = 1e-3;
constexpr double kShortEdgeSteps = 1.0 / 8.0;
constexpr double kGridCellSteps = 2.0;
// The area, in square steps, from which a triangle's plane counts fully.
constexpr double kPlaneAreaSteps = 0.01;
// Simplified triangles keep this quality and turn at most 60 degrees.
constexpr double kSimplifiedQuality = 0.1;
constexpr double kSimplifiedNormalCosine = 0.5;
// The quadric error allowed, as a share of the error bound: the quadric
// measures distances to planes, and the surface between the vertices moves
// somewhat more.
constexpr double kQuadricShare = 0.7;
// Rounds of the last collapses.
constexpr int kMostFinalRounds = 4;

// A strip is at least this many lattice steps wide, and there are at most
// this many: enough for the worker threads, few enough that the zones stay
// a small share of the surface.
constexpr int kLeastChunkSteps = 48;
constexpr int kMostChunks = static_cast<int>(kMostShapingChunks);
// Half the width of a zone, in steps: a triangle of the builder lies in one
// lattice cell, so its corners lie within 2/3 of a step of its centre (in
// y), and a third of a step is left between the strips' changes.
constexpr double kZoneSteps = 1.0;

}  // namespace

ShapingScale::ShapingScale(const BoundaryLattice& lattice)
    : step(2.0 * std::max(lattice.halfStepX, lattice.halfStepY)) {}

double ShapingScale::margin() const { return kMarginSteps * step; }
double ShapingScale::planeArea() const { return kPlaneAreaSteps * step * step; }
double ShapingScale::gridCell() const { return kGridCellSteps * step; }

CollapseLimits ShapingScale::cleaning() const {
    CollapseLimits c;
    c.margin = margin();
    c.maxEdge = kShortEdgeSteps * step;
    c.minQuality = kSimplifiedQuality;
    return c;
}

CollapseLimits ShapingScale::simplifying(double maxError, double share, const YBand& band) const {
    CollapseLimits c;
    // Merged vertices move where the whole bound is used: there the bound,
    // not the budget, decides how many triangles stay.
    c.placeMerged = share >= 1.0;
    c.band = band;
    c.margin = margin();
    c.minQuality = kSimplifiedQuality;
    c.minNormalCosine = kSimplifiedNormalCosine;
    c.maxError = share * kQuadricShare * maxError;
    return c;
}

ChunkLayout::ChunkLayout(const BoundaryLattice& lattice) {
    const int chunks = std::clamp(lattice.size / kLeastChunkSteps, 1, kMostChunks);
    // Samples j = 0 … size lie at y = (2j − size) · halfStepY.
    const double reach = static_cast<double>(lattice.size) * lattice.halfStepY;
    for (int k = 1; k < chunks; ++k) borders_.push_back(reach * (2.0 * k / chunks - 1.0));
    zone_ = kZoneSteps * ShapingScale(lattice).step;
}

std::size_t ChunkLayout::chunkOf(double y) const {
    return static_cast<std::size_t>(std::upper_bound(borders_.begin(), borders_.end(), y) -
                                    borders_.begin());
}

bool ChunkLayout::inZone(double y) const {
    return std::any_of(borders_.begin(), borders_.end(),
                       [this, y](double border) { return std::fabs(y - border) < zone_; });
}

YBand ChunkLayout::bandOf(std::size_t chunk) const {
    YBand band;
    if (chunk > 0) band.low = borders_[chunk - 1] + zone_;
    if (chunk < borders_.size()) band.high = borders_[chunk] - zone_;
    return band;
}

ShapingChunk::ShapingChunk(const ShapingScale& scale, const YBand& band)
    : scale_(scale),
      band_(band),
      mesh_(scale.planeArea()),
      grid_(scale.gridCell()),
      cleaner_(std::make_unique<EdgeCollapser>(mesh_, grid_, CollapseOrder::shortestEdge,
                                               scale.cleaning())) {}

ShapingChunk::Index ShapingChunk::addVertex(std::uint64_t global, const Point3f& position,
                                            bool onBase) {
    globalOf_.push_back(global);
    return mesh_.addVertex(position, onBase);
}

void ShapingChunk::listTriangle(Index t) {
    grid_.insert(t, boxOf(mesh_.triangle(t), scale_.margin()));
}

void ShapingChunk::addTriangle(Index a, Index b, Index c, EditMesh::Plane plane) {
    listTriangle(mesh_.addTriangle(a, b, c, plane));
    ++built_;
}

void ShapingChunk::dropEditing() {
    cleaner_.reset();
    simplifier_.reset();
    grid_ = TriangleGrid(grid_.cellSize());
}

void ShapingChunk::resumeEditing() {
    grid_ = TriangleGrid(grid_.cellSize());
    for (Index t = 0; t < mesh_.triangleSlots(); ++t)
        if (mesh_.triangleAlive(t)) listTriangle(t);
    cleaner_ = std::make_unique<EdgeCollapser>(mesh_, grid_, CollapseOrder::shortestEdge,
                                               scale_.cleaning());
}

bool ShapingChunk::shape(const std::vector<Index>& fresh, std::uint64_t target, double maxError,
                         double share, const std::function<bool()>& keepGoing) {
    for (Index v : fresh) cleaner_->consider(v);
    cleaner_->run(0, keepGoing);
    if (cleaner_->stopped()) return false;
    if (!(maxError > 0.0) || mesh_.liveTriangles() <= target) return true;
    if (!simplifier_ || share > simplifierShare_) {
        // A wider share weighs again the collapses the narrower one left.
        const bool wider = simplifier_ != nullptr;
        simplifier_ = std::make_unique<EdgeCollapser>(mesh_, grid_, CollapseOrder::leastError,
                                                      scale_.simplifying(maxError, share, band_));
        simplifierError_ = maxError;
        simplifierShare_ = share;
        if (wider)
            for (Index v = 0; v < mesh_.vertexSlots(); ++v) simplifier_->consider(v);
    }
    for (Index v : fresh) simplifier_->consider(v);
    simplifier_->run(target, keepGoing);
    return !simplifier_->stopped();
}

bool ShapingChunk::simplifyAll(std::uint64_t budget, double maxError,
                               const std::function<bool(double)>& progress) {
    if (!(maxError > 0.0) || mesh_.liveTriangles() <= budget) return true;
    simplifier_.reset();
    EdgeCollapser last(mesh_, grid_, CollapseOrder::leastError,
                       scale_.simplifying(maxError, 1.0, band_));
    const std::size_t start = mesh_.liveTriangles();
    const std::size_t goal = budget;
    // A collapse turned down may do once the mesh around it has changed:
    // every edge is weighed again while a round still collapses some, a few
    // rounds at most.
    std::size_t done = 0;
    int rounds = 0;
    do {
        for (Index v = 0; v < mesh_.vertexSlots(); ++v) last.consider(v);
        done = last.run(goal, [&]() {
            const double share = static_cast<double>(start - mesh_.liveTriangles()) /
                                 static_cast<double>(start - goal);
            return !progress || progress(std::min(1.0, share));
        });
        if (last.stopped()) return false;
    } while (done > 0 && mesh_.liveTriangles() > goal && ++rounds < kMostFinalRounds);
    return true;
}

void ShapingChunk::compactIfSparse(const std::function<void(const std::vector<Index>&)>& renumber) {
    if (mesh_.vertexSlots() < 2 * mesh_.liveVertices() + 4096 &&
        mesh_.triangleSlots() < 2 * mesh_.liveTriangles() + 8192)
        return;
    const std::vector<Index> number = mesh_.compact();
    std::size_t kept = 0;
    for (std::size_t v = 0; v < number.size(); ++v)
        if (number[v] != EditMesh::kNone) globalOf_[kept++] = globalOf_[v];
    globalOf_.resize(kept);
    renumber(number);
    resumeEditing();
    if (simplifier_) {
        const CollapseLimits limits = scale_.simplifying(simplifierError_, simplifierShare_, band_);
        simplifier_ =
            std::make_unique<EdgeCollapser>(mesh_, grid_, CollapseOrder::leastError, limits);
        for (Index v = 0; v < mesh_.vertexSlots(); ++v) simplifier_->consider(v);
    }
}

}  // namespace velmora
