#include "export/boundary_mesh_file.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

#include "common/c_locale_text.h"
#include "common/output_file.h"
#include "mesh/boundary_mesh_checks.h"

namespace velmora {

namespace {

void putU32(std::string& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>(value >> shift));
}

void putFloat(std::string& bytes, float value) {
    putU32(bytes, std::bit_cast<std::uint32_t>(value));
}

void putPoint(std::string& bytes, const Point3f& p) {
    putFloat(bytes, p.x);
    putFloat(bytes, p.y);
    putFloat(bytes, p.z);
}

// An unnamed temporary file the mesh is collected in.
class SpoolFile {
public:
    SpoolFile() : file_(std::tmpfile()) {
        if (file_ == nullptr) error_ = errno;
    }
    ~SpoolFile() {
        if (file_ != nullptr) std::fclose(file_);
    }
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    void put(const std::string& bytes) {
        if (error_ == 0 && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
            error_ = errno != 0 ? errno : EIO;
    }

    // The first error so far (an errno value), 0 for none.
    int error() const { return error_; }

    // Appends everything collected to out; returns an errno value or 0.
    int copyTo(OutputFile& out) {
        if (error_ == 0 && (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0))
            error_ = errno;
        constexpr std::size_t kChunk = 1 << 20;
        std::unique_ptr<char[]> chunk(new char[kChunk]);
        while (error_ == 0) {
            const std::size_t got = std::fread(chunk.get(), 1, kChunk, file_);
            out.write(std::string_view(chunk.get(), got));
            if (got < kChunk) {
                if (std::ferror(file_)) error_ = EIO;
                break;
            }
        }
        return error_;
    }

private:
    std::FILE* file_;
    int error_ = 0;
};

// Writes a mesh file as the mesh is made; finish() completes it once the
// figures are known.
class MeshFileSink : public BoundaryMeshSink {
public:
    virtual int error() const = 0;
    virtual void finish(OutputFile& out, const BoundaryMeshFigures& figures) = 0;
};

// Binary STL: 80 header bytes, the triangle count, then per triangle the
// unit normal, the three corners and two attribute bytes. The triangles go
// straight to the file; the count is patched in at the end.
class StlSink : public MeshFileSink {
public:
    explicit StlSink(OutputFile& out) : out_(out) {
        std::string header = "Velmora boundary mesh, binary STL";
        header.resize(80, ' ');
        putU32(header, 0);
        out_.write(header);
    }
    void vertex(const Point3f&) override {}
    void triangle(const std::array<std::uint32_t, 3>&, const std::array<Point3f, 3>& p) override {
        record_.clear();
        putPoint(record_, unitNormal(p));
        for (const Point3f& corner : p) putPoint(record_, corner);
        record_.append(2, '\0');
        out_.write(record_);
    }
    int error() const override { return 0; }
    void finish(OutputFile& out, const BoundaryMeshFigures& figures) override {
        std::string count;
        putU32(count, static_cast<std::uint32_t>(figures.triangles));
        out.patch(kCountOffset, count);
    }

private:
    static constexpr std::uint64_t kCountOffset = 80;

    static Point3f unitNormal(const std::array<Point3f, 3>& p) {
        const double ux = p[1].x - p[0].x, uy = p[1].y - p[0].y, uz = p[1].z - p[0].z;
        const double vx = p[2].x - p[0].x, vy = p[2].y - p[0].y, vz = p[2].z - p[0].z;
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        if (!(length > 0)) return {};
        return {static_cast<float>(nx / length), static_cast<float>(ny / length),
                static_cast<float>(nz / length)};
    }

    OutputFile& out_;
    std::string record_;
};

// Binary little-endian PLY: float x y z per vertex, then per face a count
// byte of 3 and three int indices. Both lists are collected in temporary
// files, the faces coming only after every vertex.
class PlySink : public MeshFileSink {
public:
    void vertex(const Point3f& p) override {
        record_.clear();
        putPoint(record_, p);
        vertices_.put(record_);
    }
    void triangle(const std::array<std::uint32_t, 3>& corners,
                  const std::array<Point3f, 3>&) override {
        record_.assign(1, '\3');
        for (std::uint32_t corner : corners) putU32(record_, corner);
        faces_.put(record_);
    }
    int error() const override {
        return vertices_.error() != 0 ? vertices_.error() : faces_.error();
    }
    void finish(OutputFile& out, const BoundaryMeshFigures& figures) override {
        out.write(
            "ply\nformat binary_little_endian 1.0\ncomment Velmora boundary mesh\nelement vertex " +
            std::to_string(figures.vertices) +
            "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
            std::to_string(figures.triangles) +
            "\nproperty list uchar int vertex_indices\nend_header\n");
        if (const int code = vertices_.copyTo(out)) return out.fail(code);
        if (const int code = faces_.copyTo(out)) out.fail(code);
    }

private:
    SpoolFile vertices_, faces_;
    std::string record_;
};

std::unique_ptr<MeshFileSink> sinkFor(BoundaryMeshFormat format, OutputFile& out) {
    if (format == BoundaryMeshFormat::stl) return std::make_unique<StlSink>(out);
    return std::make_unique<PlySink>();
}

// STL's count is patched in; PLY's header is written whole at the end.
OutputFile::Patching patchingFor(BoundaryMeshFormat format) {
    return format == BoundaryMeshFormat::stl ? OutputFile::Patching::allowed
                                             : OutputFile::Patching::none;
}

// Counts the formats cannot hold: STL's 32-bit triangle count, PLY's int
// indices.
bool fitsFormat(BoundaryMeshFormat format, const BoundaryMeshFigures& figures) {
    if (format == BoundaryMeshFormat::stl) return figures.triangles <= UINT32_MAX;
    return figures.vertices <= INT32_MAX;
}

std::string lowerEnding(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
    std::string ending = path.substr(dot);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending;
}

}  // namespace

std::optional<BoundaryMeshFormat> boundaryMeshFormatForPath(const std::string& path) {
    const std::string ending = lowerEnding(path);
    if (ending == ".stl") return BoundaryMeshFormat::stl;
    if (ending == ".ply") return BoundaryMeshFormat::ply;
    return std::nullopt;
}

Expected<std::optional<BoundaryMeshFigures>> writeBoundaryMeshFile(
    const std::string& path, const BoundaryLattice& lattice, const BoundaryProgress& progress) {
    const std::optional<BoundaryMeshFormat> format = boundaryMeshFormatForPath(path);
    if (!format) return fail("Cannot write \"" + path + "\": the name must end in .stl or .ply");
    return writeBoundaryMeshFile(path, *format, lattice, progress);
}

Expected<std::optional<BoundaryMeshFigures>> writeBoundaryMeshFile(
    const std::string& path, BoundaryMeshFormat format, const BoundaryLattice& lattice,
    const BoundaryProgress& progress) {
    if (Status usable = checkBoundaryLatticeSize(lattice.size); !usable)
        return fail(usable.error());
    if (Status usable = checkBoundaryWindow(lattice); !usable) return fail(usable.error());
    OutputFile out(path, patchingFor(format));
    if (out.failure()) return fail(out.failure()->message());
    try {
        std::unique_ptr<MeshFileSink> sink = sinkFor(format, out);
        if (sink->error() != 0) {
            out.fail(sink->error());
            return fail(out.failure()->message());
        }
        // A file that failed (a full disk) stops the work.
        const BoundaryProgress going = [&](double fraction) {
            return !out.failure() && (!progress || progress(fraction));
        };
        const std::optional<BoundaryMeshFigures> figures = buildBoundaryMesh(lattice, *sink, going);
        if (out.failure()) return fail(out.failure()->message());
        if (!figures) return figures;  // cancelled
        if (sink->error() != 0) out.fail(sink->error());
        if (!fitsFormat(format, *figures)) out.fail(EFBIG);
        if (!out.failure()) sink->finish(out, *figures);
        if (const FileStatus written = out.commit(); !written)
            return fail(written.error().message());
        return figures;
    } catch (const std::bad_alloc&) {
        out.fail(ENOMEM);
    } catch (const std::length_error&) {
        out.fail(EFBIG);
    }
    return fail(out.failure()->message());
}

std::string boundaryMeshFiguresText(const BoundaryMeshFigures& figures, double seconds) {
    // In the "C" locale: the viewer runs in the user's.
    return formatDecimal(static_cast<long long>(figures.triangles)) + " triangles, " +
           formatDecimal(static_cast<long long>(figures.vertices)) + " vertices, enclosed volume " +
           formatGeneral(figures.volume, 6) + ", " + formatFixed(seconds, 1) + " seconds";
}

}  // namespace velmora
