#include "mesh/shaping_chunk.h"

#include <algorithm>
#include <cmath>
#include <numeric>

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
// What a simplifying collapse may move the surface, as shares of the error
// bound. The distances checked are those of single points (the vertex
// removed, the witnesses) to the new triangles, and the surface between
// them moves somewhat more. The quadric adds up the squared distances to
// every plane a vertex stands for, so it is several times stricter than the
// distance it bounds; it keeps the new vertices near the old planes, while
// the distances decide how far the surface moves.
constexpr double kDistanceShare = 0.5;
constexpr double kQuadricShare = 1.15;
// Rounds of the last collapses.
constexpr int kMostFinalRounds = 4;
// Collapses beyond the live vertices before every edge is weighed again.
constexpr std::size_t kReviewAfter = 4096;
// Dead vertex slots beyond a quarter of the live ones before compacting.
constexpr std::size_t kLeastDeadSlots = 4096;

// There is a strip for this many lattice steps, and there are at most this
// many: enough for the worker threads, few enough that the zones stay a
// small share of the surface. Where the boundary is dense a strip may be
// narrower, down to the least width.
constexpr int kStepsPerChunk = 32;
constexpr int kMostChunks = static_cast<int>(kMostShapingChunks);
constexpr int kLeastChunkSteps = 24;
// Half the width of a zone, in steps: a triangle of the builder lies in one
// lattice cell, so its corners lie within 2/3 of a step of its centre (in
// y), and a twelfth of a step is left between one strip's changes and the
// next strip's triangles.
constexpr double kZoneSteps = 0.75;
// Half the window, in steps, from which a zone takes its triangles once the
// slabs have streamed: room for its collapses among the strips' simplified
// triangles. Narrower than half the least strip, so that no windows meet.
constexpr double kZoneWindowSteps = 8.0;
static_assert(2 * kZoneWindowSteps < kLeastChunkSteps);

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
    c.maxError = share * kDistanceShare * maxError;
    c.quadricScale = kQuadricShare / kDistanceShare;
    return c;
}

ChunkLayout::ChunkLayout(const BoundaryLattice& lattice,
                         const std::vector<std::uint64_t>& rowWeights) {
    const int chunks = std::clamp(lattice.size / kStepsPerChunk, 1, kMostChunks);
    // Samples j = 0 … size lie at y = (2j − size) · halfStepY.
    reach_ = static_cast<double>(lattice.size) * lattice.halfStepY;
    zone_ = kZoneSteps * ShapingScale(lattice).step;
    window_ = kZoneWindowSteps * ShapingScale(lattice).step;
    const std::uint64_t total =
        std::accumulate(rowWeights.begin(), rowWeights.end(), std::uint64_t{0});
    if (total == 0 || rowWeights.size() != static_cast<std::size_t>(lattice.size) + 1) {
        for (int k = 1; k < chunks; ++k) borders_.push_back(reach_ * (2.0 * k / chunks - 1.0));
        return;
    }
    // Border k lies after the row where the weight reaches k / chunks of
    // the whole, half-way to the next row, at least the least width from
    // the border before it and from the far end.
    std::int64_t last = -1;  // the row before the last border
    std::uint64_t sum = 0;
    int next = 1;
    for (std::int64_t j = 0; j < lattice.size && next < chunks; ++j) {
        sum += rowWeights[static_cast<std::size_t>(j)];
        const bool reached = static_cast<unsigned __int128>(sum) * chunks >=
                             static_cast<unsigned __int128>(total) * next;
        if (!reached || j - last < kLeastChunkSteps || lattice.size - j < kLeastChunkSteps)
            continue;
        borders_.push_back(static_cast<double>(2 * j + 1 - lattice.size) * lattice.halfStepY);
        last = j;
        while (next < chunks && static_cast<unsigned __int128>(sum) * chunks >=
                                    static_cast<unsigned __int128>(total) * next)
            ++next;
    }
}

std::size_t ChunkLayout::zoneOf(double y) const {
    const std::size_t above = chunkOf(y);  // the first border above y
    if (above < borders_.size() && borders_[above] - y < window_) return above;
    if (above > 0 && y - borders_[above - 1] < window_) return above - 1;
    return borders_.size();
}

YBand ChunkLayout::zoneBand(std::size_t zone) const {
    return {borders_[zone] - window_ + zone_, borders_[zone] + window_ - zone_};
}

double ChunkLayout::lowOf(std::size_t chunk) const {
    return chunk == 0 ? -reach_ : borders_[chunk - 1];
}

double ChunkLayout::highOf(std::size_t chunk) const {
    return chunk < borders_.size() ? borders_[chunk] : reach_;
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
      cleaner_(collapser(CollapseOrder::shortestEdge, scale.cleaning())) {}

std::unique_ptr<EdgeCollapser> ShapingChunk::collapser(CollapseOrder order,
                                                       const CollapseLimits& limits) {
    return std::make_unique<EdgeCollapser>(mesh_, grid_, order, limits, &fixed_, &marks_);
}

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

void ShapingChunk::listFixed(std::size_t n) {
    grid_.insertFixed(static_cast<std::uint32_t>(n), boxOf(fixed_[n], scale_.margin()));
}

void ShapingChunk::addFixed(const Triangle3& triangle) {
    fixed_.push_back(triangle);
    listFixed(fixed_.size() - 1);
}

void ShapingChunk::dropEditing() {
    cleaner_.reset();
    simplifier_.reset();
    marks_ = CollapseMarks{};
    grid_ = TriangleGrid(grid_.cellSize());
}

void ShapingChunk::relistTriangles() {
    grid_ = TriangleGrid(grid_.cellSize());
    for (Index t = 0; t < mesh_.triangleSlots(); ++t)
        if (mesh_.triangleAlive(t)) listTriangle(t);
    for (std::size_t n = 0; n < fixed_.size(); ++n) listFixed(n);
}

void ShapingChunk::resumeEditing() {
    relistTriangles();
    cleaner_ = collapser(CollapseOrder::shortestEdge, scale_.cleaning());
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
        simplifier_ =
            collapser(CollapseOrder::leastError, scale_.simplifying(maxError, share, band_));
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
                       scale_.simplifying(maxError, 1.0, band_), &fixed_, &marks_);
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
    const auto sparse = [](std::size_t slots, std::size_t live, std::size_t least) {
        return slots >= live + live / 4 + least;
    };
    if (!sparse(mesh_.vertexSlots(), mesh_.liveVertices(), kLeastDeadSlots) &&
        !sparse(mesh_.triangleSlots(), mesh_.liveTriangles(), 2 * kLeastDeadSlots))
        return;
    const std::vector<Index> number = mesh_.compact();
    std::size_t kept = 0;
    for (std::size_t v = 0; v < number.size(); ++v)
        if (number[v] != EditMesh::kNone) globalOf_[kept++] = globalOf_[v];
    globalOf_.resize(kept);
    renumber(number);
    relistTriangles();
    for (EdgeCollapser* c : {cleaner_.get(), simplifier_.get()})
        if (c) c->renumber(number);
}

void ShapingChunk::reviewIfDue() {
    if (mesh_.collapses() - collapsesAtReview_ < mesh_.liveVertices() + kReviewAfter) return;
    collapsesAtReview_ = mesh_.collapses();
    if (!simplifier_) return;
    simplifier_ = collapser(CollapseOrder::leastError,
                            scale_.simplifying(simplifierError_, simplifierShare_, band_));
    for (Index v = 0; v < mesh_.vertexSlots(); ++v) simplifier_->consider(v);
}

}  // namespace velmora
