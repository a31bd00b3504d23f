/*
 * Turns a lattice into a printable mesh by handing the solid from one form to the next: runs of
 * inside samples, the chosen pieces less the base, a boundary streamed through the shaping sink,
 * and last the placement and figures. The runs are let go once the next form no longer reads them,
 * to keep the peak of memory down. Progress goes through one Reporter, and a false answer from it
 * ends the build. Cancellation travels up as an empty optional and failure as a message, so a
 * caller must tell the two apart.
 */
#include "mesh/print_pipeline.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/c_locale_text.h"
#include "mesh/lattice_runs.h"
#include "mesh/sample_clearance.h"
#include "mesh/shaped_mesh_sink.h"
#include "mesh/solid_pieces.h"
#include "mesh/sparse_slices.h"

namespace velmora {

namespace {

// Each stage's share of the whole work.
struct StageSpan {
    PrintStage stage;
    double from, to;
};
// The spans adjoin, each starting where the one before ends, and run from 0 to 1. Changing one
// bound means changing its neighbour, or the reported progress jumps or falls back.
constexpr StageSpan kSpans[] = {
    {PrintStage::classifying, 0.00, 0.40}, {PrintStage::piecing, 0.40, 0.45},
    {PrintStage::building, 0.45, 0.85},    {PrintStage::simplifying, 0.85, 0.92},
    {PrintStage::measuring, 0.92, 0.95},   {PrintStage::writing, 0.95, 1.00},
};

// How far the walls are followed, in minimum walls.
constexpr double kWallReachMinimums = 4.0;

// Maps a stage's own fraction to the whole work as printWorkDone does, from the same table. It
// holds the callback by reference, so the callback must outlive it. An empty callback counts as
// consent, so a build without progress is not cancelled here.
class Reporter {
public:
    explicit Reporter(const PrintProgress& progress) : progress_(progress) {}
    bool operator()(PrintStage stage, double fraction) const {
        if (!progress_) return true;
        for (const StageSpan& span : kSpans)
            if (span.stage == stage)
                return progress_(
                    stage, span.from + (span.to - span.from) * std::clamp(fraction, 0.0, 1.0));
        return true;
    }

private:
    const PrintProgress& progress_;
};

// The slices of the lattice as runs; nullopt when cancelled.
std::optional<LatticeRuns> classifiedRuns(const BoundaryLattice& lattice, const Reporter& report) {
    // Slices go in by rising i, both ends included, so a lattice of size n gives n + 1 of them.
    // One BoundarySlice is refilled throughout. Cancellation comes from either the lattice's own
    // flag or the progress callback.
    LatticeRuns runs(lattice.size);
    SparseLatticeSlices source(lattice);
    BoundarySlice slice;
    for (std::int64_t i = 0; i <= lattice.size; ++i) {
        source.slice(i, slice);
        runs.addSlice(slice);
        if (cancelRequested(lattice.iteration.cancel) ||
            !report(PrintStage::classifying, static_cast<double>(i + 1) / lattice.samples()))
            return std::nullopt;
    }
    return runs;
}

// Relies on found.pieces having the largest piece first: entry 0 is both the one kept by default
// and the measure for a share. With a share of 0.05 and 2000 samples in piece 0, pieces of 100
// samples or more stay. With no pieces the loop does not run, so entry 0 is not read.
std::vector<bool> chosenPieces(const SolidPieces& found, const PieceChoice& choice) {
    std::vector<bool> keep(found.pieces.size(), false);
    for (std::size_t p = 0; p < keep.size(); ++p) {
        switch (choice.rule) {
            case PieceRule::largest:
                keep[p] = p == 0;
                break;
            case PieceRule::all:
                keep[p] = true;
                break;
            case PieceRule::atLeastShare:
                keep[p] = static_cast<double>(found.pieces[p].samples) >=
                          choice.share * static_cast<double>(found.pieces[0].samples);
                break;
        }
    }
    return keep;
}

struct Kept {
    std::uint64_t pieces = 0, dropped = 0, droppedSamples = 0;
    std::array<std::int64_t, 3> low{}, high{};
};

Kept tally(const SolidPieces& found, const std::vector<bool>& keep) {
    Kept kept;
    // The first kept piece sets the bounds outright; widening from the initial zeros would pull
    // the low corner to sample 0. If nothing is kept, the bounds stay zero.
    bool first = true;
    for (std::size_t p = 0; p < keep.size(); ++p) {
        const SolidPiece& piece = found.pieces[p];
        if (!keep[p]) {
            ++kept.dropped;
            kept.droppedSamples += piece.samples;
            continue;
        }
        ++kept.pieces;
        for (int a = 0; a < 3; ++a) {
            kept.low[a] = first ? piece.low[a] : std::min(kept.low[a], piece.low[a]);
            kept.high[a] = first ? piece.high[a] : std::max(kept.high[a], piece.high[a]);
        }
        first = false;
    }
    return kept;
}

// The size of the kept samples' bounds in the cloud's units, a cell wider
// than the samples as the surface lies between them and the next.
Vector3 latticeExtent(const BoundaryLattice& lattice, const Kept& kept) {
    const double steps[3] = {2.0 * lattice.halfStepX, 2.0 * lattice.halfStepY,
                             2.0 * lattice.halfStepY};
    // Samples 3 to 7 along an axis give 7 − 3 + 1 = 5 steps. The y and z axes share one step; x
    // has its own.
    return {(kept.high[0] - kept.low[0] + 1) * steps[0],
            (kept.high[1] - kept.low[1] + 1) * steps[1],
            (kept.high[2] - kept.low[2] + 1) * steps[2]};
}

std::string millimetres(double value) { return formatGeneral(value, 4) + " mm"; }

struct Solid {
    LatticeRuns runs;
    PrintFigures figures;
    std::optional<std::int64_t> baseSample;  // the highest sample cut away
};

// The pieces kept, the base cut off; nullopt when cancelled.
Expected<std::optional<Solid>> keptSolid(const BoundaryLattice& lattice, LatticeRuns all,
                                         const PrintOptions& options, const Reporter& report) {
    // Scales a search's fraction within the piecing stage: with 0.5 a finished first search stands
    // at half of it, 0.425 of the whole work, as a second may follow the cut.
    const auto piecing = [&report](double share) {
        return [&report, share](double f) { return report(PrintStage::piecing, share * f); };
    };
    std::optional<SolidPieces> found = findSolidPieces(all, piecing(0.5));
    if (!found) return std::optional<Solid>{};
    // Counted before the runs are replaced below, and over the whole solid, as the dropped share
    // is measured against it. It is not zero, since buildPrintMesh returns early for a solid
    // without samples.
    const std::uint64_t solidSamples = all.insideSamples();
    std::vector<bool> keep = chosenPieces(*found, options.pieces);
    Kept kept = tally(*found, keep);

    Solid solid{LatticeRuns(lattice.size), {}, std::nullopt};
    std::int64_t lowestK = 0;
    if (options.printSize) {
        const Vector3 extent = latticeExtent(lattice, kept);
        // No mesh exists yet, so the millimetre scale comes from the bounds of the kept samples
        // before the cut.
        const double scale = *options.printSize / std::max({extent.x, extent.y, extent.z});
        const double base = baseHeightFor(options, extent.z * scale);
        // Whole layers of samples, the nearest number: a base under half a
        // layer is none, so that the default base never takes a coarse
        // lattice's whole shape.
        const double layerHeight = 2.0 * lattice.halfStepY * scale;
        // With layers of 0.5 mm, a base of 1.2 mm gives 2.4, so 2 layers, while 0.2 mm gives 0.4,
        // so none.
        const std::int64_t layers = base > 0.0 ? std::llround(base / layerHeight) : 0;
        if (layers > 0) {
            // If the lowest kept sample is 10 and 2 layers go, lowestK is 12 and baseSample 11. A
            // lowestK equal to the highest sample still leaves one layer; beyond it nothing is
            // left.
            lowestK = kept.low[2] + layers;
            if (lowestK > kept.high[2])
                return fail("A base of " + millimetres(base) +
                            " cuts away the whole shape; choose a smaller base.");
            solid.baseSample = lowestK - 1;
            // Records the height of the whole layers removed, not the height asked for: 1.0 mm in
            // the example of 1.2.
            solid.figures.base = static_cast<double>(layers) * layerHeight;
        }
    }
    // Must come before the runs are emptied, since the pieces found describe those very runs.
    LatticeRuns chosen = keptRuns(all, *found, keep, lowestK);
    all = LatticeRuns(lattice.size);  // gives its memory back
    if (lowestK > 0) {
        // The cut may leave parts that hang free: the same choice again.
        std::optional<SolidPieces> cut = findSolidPieces(chosen, piecing(1.0));
        if (!cut) return std::optional<Solid>{};
        if (cut->pieces.empty())
            return fail("The base cuts away the whole shape; choose a smaller base.");
        keep = chosenPieces(*cut, options.pieces);
        const Kept after = tally(*cut, keep);
        // The kept count is replaced but the dropped ones add up. If 1 of 5 pieces is kept and the
        // cut splits it into 3, of which 1 stays, the result is 1 kept and 4 + 2 = 6 dropped.
        // Samples cut away with the base itself do not count as dropped.
        kept.pieces = after.pieces;
        kept.dropped += after.dropped;
        kept.droppedSamples += after.droppedSamples;
        chosen = keptRuns(chosen, *cut, keep, 0);
    }
    solid.runs = std::move(chosen);
    solid.figures.piecesKept = kept.pieces;
    solid.figures.piecesDropped = kept.dropped;
    solid.figures.droppedVolumeShare =
        static_cast<double>(kept.droppedSamples) / static_cast<double>(solidSamples);
    return std::optional<Solid>(std::move(solid));
}

// The boundary of the kept solid, shaped as it streams; nullopt when
// cancelled.
std::optional<PrintMesh> shapedMesh(const BoundaryLattice& lattice, Solid& solid,
                                    const PrintOptions& options, const Reporter& report) {
    ShapingLimits limits;
    if (options.triangleBudget) {
        limits.triangleBudget = *options.triangleBudget;
        // One full step of the coarser axis: half steps of 0.01 and 0.02 give a bound of 0.04.
        // Without a budget this bound is left at its default.
        limits.maxError =
            kSimplificationErrorSteps * 2.0 * std::max(lattice.halfStepX, lattice.halfStepY);
    }
    // The sink recognises base vertices by exact float equality of z with this height, so it has
    // to come from the same clearance arithmetic that moves the vertices. For baseSample 11 the
    // cut lies at 11 + 1/16 steps.
    if (solid.baseSample) limits.baseHeight = clearedHeightAbove(lattice, *solid.baseSample);
    ShapedMeshSink sink(lattice, limits, solid.runs.boundaryFacesOfRows());
    RunSlices slices(solid.runs);
    bool cancelled = false;
    // Answers from the flag just set, so the sink can ask again without a second progress report.
    // A false from slabDone stops the build as well.
    const auto keepGoing = [&]() { return !cancelled; };
    const std::optional<BoundaryMeshFigures> built =
        buildBoundaryMesh(lattice, slices, sink, [&](double fraction) {
            cancelled = !report(PrintStage::building, fraction);
            return !cancelled && sink.slabDone(keepGoing);
        });
    if (!built) return std::nullopt;
    solid.figures.builtTriangles = built->triangles;
    // The slices read these runs during the build, so they can go only now, before the last
    // simplification needs its memory. The solid's figures stay valid; its runs do not.
    solid.runs = LatticeRuns(lattice.size);
    return sink.finish(
        [&report](double fraction) { return report(PrintStage::simplifying, fraction); });
}

}  // namespace

std::string_view printStageText(PrintStage stage) {
    switch (stage) {
        case PrintStage::classifying:
            return "Classifying the lattice";
        case PrintStage::piecing:
            return "Finding the pieces";
        case PrintStage::building:
            return "Building the mesh";
        case PrintStage::simplifying:
            return "Simplifying";
        case PrintStage::measuring:
            return "Measuring the walls";
        case PrintStage::writing:
            return "Writing the file";
    }
    // Reached only by a value outside the enumeration. Leaving out a default case lets compilers
    // warn when a new stage has no text.
    return {};
}

// Half of the building stage gives 0.45 + 0.40 × 0.5 = 0.65. Fractions outside 0 to 1 are clamped,
// and a stage without a span counts as all done.
double printWorkDone(PrintStage stage, double fraction) {
    for (const StageSpan& span : kSpans)
        if (span.stage == stage)
            return span.from + (span.to - span.from) * std::clamp(fraction, 0.0, 1.0);
    return 1.0;
}

// Adds the signed volumes of the tetrahedra from the origin to each triangle, each a sixth of the
// triple product. Parts outside the solid cancel only if the mesh is closed and wound
// consistently; inward winding turns the sign. The tetrahedron on the origin and the three unit
// points gets 1/6 from its slanted face and 0 from the others.
double enclosedVolume(const PrintMesh& mesh) {
    double volume = 0.0;
    for (const MeshTriangle& t : mesh.triangles)
        volume += dot(toVector3(mesh.positions[t[0]]),
                      cross(toVector3(mesh.positions[t[1]]), toVector3(mesh.positions[t[2]])));
    return volume / 6.0;
}

Expected<std::optional<PrintResult>> buildPrintMesh(const BoundaryLattice& lattice,
                                                    const PrintOptions& options,
                                                    const PrintProgress& progress) {
    if (Status usable = checkBoundaryLatticeSize(lattice.size); !usable)
        return fail(usable.error());
    const Reporter report(progress);
    try {
        std::optional<LatticeRuns> runs = classifiedRuns(lattice, report);
        if (!runs) return std::optional<PrintResult>{};
        // No sample inside: an empty mesh, which the caller writes and says.
        if (runs->insideSamples() == 0) return std::optional<PrintResult>(PrintResult{});
        Expected<std::optional<Solid>> solid =
            keptSolid(lattice, std::move(*runs), options, report);
        if (!solid) return fail(solid.error());
        if (!*solid) return std::optional<PrintResult>{};
        std::optional<PrintMesh> mesh = shapedMesh(lattice, **solid, options, report);
        if (!mesh) return std::optional<PrintResult>{};

        PrintResult result;
        result.figures = (*solid)->figures;
        result.mesh = std::move(*mesh);
        PrintFigures& figures = result.figures;
        figures.triangles = result.mesh.triangles.size();
        figures.vertices = result.mesh.positions.size();
        // Can be false after a successful build, as simplification is held to the error bound too.
        figures.budgetMet = !options.triangleBudget || figures.triangles <= *options.triangleBudget;
        const MeshBounds bounds = boundsOf(result.mesh);
        // Stays 1 without a print size, so size and volume are then in the cloud's units.
        double scale = 1.0;
        if (options.printSize) {
            result.placement = placementOnPlate(bounds, *options.printSize);
            scale = result.placement->scale;
            const double minimum = options.minWall.value_or(kDefaultMinWall);
            // Walls are measured on a placed copy because the limits are in millimetres, while the
            // result keeps the cloud's coordinates. A minimum of 0.8 mm follows walls up to 3.2
            // mm.
            std::optional<WallReport> walls = measureWalls(
                placedMesh(result.mesh, *result.placement), minimum, kWallReachMinimums * minimum,
                [&report](double fraction) { return report(PrintStage::measuring, fraction); });
            if (!walls) return std::optional<PrintResult>{};
            figures.walls = *walls;
        }
        figures.size = scale * (bounds.high - bounds.low);
        // Lengths take the scale once and volume three times: a scale of 2 makes the volume 8
        // times as large.
        figures.volume = enclosedVolume(result.mesh) * scale * scale * scale;
        // Closes the measuring stage even when no walls were measured. A cancel here still
        // discards the finished mesh. The writing stage is left to the caller.
        if (!report(PrintStage::measuring, 1.0)) return std::optional<PrintResult>{};
        return std::optional<PrintResult>(std::move(result));
    } catch (const std::bad_alloc&) {
        // By the time this runs, the runs and meshes local to the try block are destroyed, which
        // leaves memory for the message.
        return fail("Not enough memory for the boundary mesh of lattice size " +
                    std::to_string(lattice.size) + ".");
    } catch (const std::length_error&) {
        return fail("The boundary mesh of lattice size " + std::to_string(lattice.size) +
                    " has more parts than this program can count.");
    }
}

}  // namespace velmora
