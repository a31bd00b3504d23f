/*
 * Builds a printable mesh from a lattice, writes it in the format asked for or implied by the
 * path, and words the resulting figures for the user. The lattice is checked first, then the
 * output opened, the mesh built and written, and the file committed last, so leaving early drops
 * the unfinished output. Results have three forms: an error text, an empty optional when building
 * or writing ended without a result, and the figures.
 */
#include "export/boundary_mesh_file.h"

#include <cerrno>
#include <new>
#include <stdexcept>

#include "common/c_locale_text.h"
#include "common/output_file.h"
#include "mesh/boundary_mesh_checks.h"

namespace velmora {

namespace {

// Just 1 takes the singular: 0 gives "0 pieces".
std::string count(std::uint64_t n, const char* one, const char* many) {
    return formatDecimal(static_cast<long long>(n)) + " " + (n == 1 ? one : many);
}

// Takes a fraction of the whole, so 0.25 is shown as 25 %.
std::string percent(double share) { return formatGeneral(100.0 * share, 3) + " %"; }

std::string millimetres(double value) { return formatGeneral(value, 4) + " mm"; }

std::string piecesText(const PrintFigures& figures) {
    std::string text = "; " + count(figures.piecesKept, "piece", "pieces") + " kept";
    if (figures.piecesDropped > 0)
        text += ", " + formatDecimal(static_cast<long long>(figures.piecesDropped)) + " dropped (" +
                percent(figures.droppedVolumeShare) + " of the volume)";
    return text;
}

std::string printText(const PrintFigures& figures, const PrintOptions& options) {
    std::string text = "; " + formatGeneral(figures.size.x, 4) + " x " +
                       formatGeneral(figures.size.y, 4) + " x " + millimetres(figures.size.z);
    if (figures.base) text += ", base " + millimetres(*figures.base);
    if (figures.walls) {
        const WallReport& walls = *figures.walls;
        text += "; thinnest wall ";
        // Without a thinnest value, the text says that walls are over the reach of the measurement
        // instead of giving a number.
        text += walls.thinnest ? millimetres(*walls.thinnest) : "over " + millimetres(walls.reach);
        text += ", " + percent(walls.thinShare) + " of the surface thinner than " +
                millimetres(options.minWall.value_or(kDefaultMinWall));
    }
    return text;
}

}  // namespace

Expected<std::optional<PrintFigures>> writeBoundaryMeshFile(
    const std::string& path, MeshFormat format, const BoundaryLattice& lattice,
    const PrintOptions& options, const ViewParameters& colours, const PrintProgress& progress) {
    if (Status usable = checkBoundaryLatticeSize(lattice.size); !usable)
        return fail(usable.error());
    if (Status usable = checkBoundaryWindow(lattice); !usable) return fail(usable.error());
    // Opened before the mesh is built, so that a path that cannot be written is reported before
    // the long work. It stands outside the try block because the handlers record their failure in
    // it.
    OutputFile out(path);
    if (out.failure()) return fail(out.failure()->message());
    try {
        Expected<std::optional<PrintResult>> built = buildPrintMesh(lattice, options, progress);
        if (!built) return fail(built.error());
        if (!*built) return std::optional<PrintFigures>{};
        // Refers into built, which must therefore live until the mesh is written.
        const PrintResult& result = **built;
        const MeshForFile mesh{result.mesh, result.placement, colours};
        const Expected<bool> written =
            meshFormatRow(format).write(out, mesh, [&progress](double fraction) {
                // An empty progress function means carry on; otherwise its answer is handed to the
                // format's writer.
                return !progress ||
                       progress(PrintStage::writing, printWorkDone(PrintStage::writing, fraction));
            });
        if (!written) return fail(written.error());
        if (!*written) return std::optional<PrintFigures>{};
        // A write error that out recorded earlier also comes back here, even if the writer
        // returned true.
        if (const FileStatus committed = out.commit(); !committed)
            return fail(committed.error().message());
        return std::optional<PrintFigures>(result.figures);
    } catch (const std::bad_alloc&) {
        // If out already holds a failure, that one is kept. Either way failure() is set
        // afterwards, which the return below the handlers relies on.
        out.fail(ENOMEM);
    } catch (const std::length_error&) {
        // Thrown when a string or vector is asked to grow past its greatest possible size, hence
        // reported as a file too large.
        out.fail(EFBIG);
    }
    return fail(out.failure()->message());
}

Expected<std::optional<PrintFigures>> writeBoundaryMeshFile(const std::string& path,
                                                            const BoundaryLattice& lattice,
                                                            const PrintOptions& options,
                                                            const ViewParameters& colours,
                                                            const PrintProgress& progress) {
    const std::optional<MeshFormat> format = meshFormatForPath(path);
    // The ending is judged before anything is opened, so a wrong name leaves the disk untouched.
    if (!format)
        return fail("Cannot write \"" + path + "\": the name must end in " + meshFormatEndings());
    return writeBoundaryMeshFile(path, *format, lattice, options, colours, progress);
}

std::string printFiguresText(const PrintFigures& figures, const PrintOptions& options,
                             double seconds) {
    // The volume has a unit only when a print size is given; without one it is a bare number.
    std::string text = count(figures.triangles, "triangle", "triangles") + ", " +
                       count(figures.vertices, "vertex", "vertices") + ", enclosed volume " +
                       formatGeneral(figures.volume, 6) + (options.printSize ? " mm³" : "") + ", " +
                       formatFixed(seconds, 1) + " seconds";
    text += piecesText(figures);
    // An empty mesh has no size or walls to describe, so this part is left out for 0 triangles.
    if (options.printSize && figures.triangles > 0) text += printText(figures, options);
    // Needs options.triangleBudget to be set whenever budgetMet is false, since it is read without
    // a test. The options must be those the figures were made with.
    if (!figures.budgetMet)
        text += "; more than the budget of " +
                formatDecimal(static_cast<long long>(*options.triangleBudget)) +
                " triangles: fewer would move the surface more than a lattice step";
    return text;
}

}  // namespace velmora
