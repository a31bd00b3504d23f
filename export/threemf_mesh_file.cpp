/*
 * Builds a lib3mf model holding one coloured mesh object, has lib3mf write it as a package into
 * memory through callbacks, and copies the finished bytes to the output. The steps depend on each
 * other: geometry before colours, the build item before the writer, the callbacks' state before
 * the write. Every lib3mf object goes into an Owned pointer soon after it is created, so each
 * early return releases what exists so far. Cancelling and running out of memory are noted in the
 * callbacks' state and looked at after the writer returns.
 */
#include <Model/COM/NMR_DLLInterfaces.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "export/mesh_writers.h"
#include "shading/color_rule.h"

namespace velmora {

namespace {

// lib3mf's objects, released when they go.
struct Release {
    // Owned pointers are destroyed in reverse order of declaration, so in write3mfMesh the writer
    // and the item are released before the object and the model.
    void operator()(NMR::PLib3MFBase* object) const { NMR::lib3mf_release(object); }
};
template <typename T>
using Owned = std::unique_ptr<T, Release>;

// The package in memory: lib3mf seeks back to finish its entries, and the
// bytes go to the file once the package is whole.
struct Package {
    std::string bytes;
    // Where the next write goes; after a seek back it lies before the end of bytes.
    std::size_t at = 0;
    bool outOfMemory = false;
};

std::uint32_t writePackage(std::uint8_t* data, std::uint32_t count, void* user) {
    Package& package = *static_cast<Package*>(user);
    // Once memory has run out, later writes are ignored; the missing bytes do not matter because
    // the package is then thrown away.
    if (package.outOfMemory) return 0;
    // The exception is caught here because it must not travel through lib3mf's C interface.
    try {
        // Grows only when the write passes the end: with 100 bytes stored, 20 bytes at 90 make
        // 110, while 4 bytes at 10 overwrite and leave the size at 100.
        if (package.at + count > package.bytes.size()) package.bytes.resize(package.at + count);
        std::memcpy(package.bytes.data() + package.at, data, count);
        package.at += count;
    } catch (const std::bad_alloc&) {
        package.outOfMemory = true;  // told after the writer returns
    }
    return 0;
}

std::uint32_t seekPackage(std::uint64_t position, void* user) {
    static_cast<Package*>(user)->at = static_cast<std::size_t>(position);
    return 0;
}

struct Progress {
    const WriteProgress& progress;
    // Stays set once progress has refused, so every later callback returns false as well.
    bool cancelled = false;
};

bool reportProgress(int percent, NMR::ProgressIdentifier, void* user) {
    Progress& p = *static_cast<Progress*>(user);
    // A negative percent gives no share to report, so progress is not asked and the earlier answer
    // stands. 50 percent is passed on as 0.5.
    if (percent >= 0 && p.progress && !p.progress(percent / 100.0)) p.cancelled = true;
    return !p.cancelled;
}

// The same identifiers in every file, so that the same mesh gives the same
// bytes.
constexpr char kObjectUuid[] = "8b7c4a1e-5f36-4d2a-9c61-3e0b7d5a2f14";
constexpr char kItemUuid[] = "2d9e6f03-a4b1-4c78-8e25-7f1c0b9d3a62";
constexpr char kBuildUuid[] = "c51a8e27-6b3d-4f09-a7e4-9d2f1c6b0e85";

NMR::MODELMESHCOLOR_SRGB srgb(const std::array<std::uint8_t, 3>& rgb) {
    // 255 is full opacity.
    return {rgb[0], rgb[1], rgb[2], 255};
}

}  // namespace

Expected<bool> write3mfMesh(OutputFile& out, const MeshForFile& mesh,
                            const WriteProgress& progress) {
    const std::size_t vertices = mesh.mesh.positions.size();
    const std::size_t triangles = mesh.mesh.triangles.size();
    // The counts are passed to lib3mf as 32-bit values and the triangles hold 32-bit indices, so
    // larger meshes are refused before the casts below.
    if (vertices > UINT32_MAX || triangles > UINT32_MAX)
        return fail("The mesh has more triangles than a 3MF file can number.");
    const std::string failed = "lib3mf could not make the 3MF package.";

    NMR::PLib3MFModel* rawModel = nullptr;
    // lib3mf functions return 0 for success, and each failed call ends with the same message.
    if (NMR::lib3mf_createmodel(&rawModel) != 0) return fail(failed);
    const Owned<NMR::PLib3MFModel> model(rawModel);
    NMR::PLib3MFModelMeshObject* rawObject = nullptr;
    if (NMR::lib3mf_model_setunit(model.get(), NMR::MODELUNIT_MILLIMETER) != 0 ||
        NMR::lib3mf_model_addmeshobject(model.get(), &rawObject) != 0)
        return fail(failed);
    const Owned<NMR::PLib3MFModelMeshObject> object(rawObject);

    std::vector<NMR::MODELMESHVERTEX> corners(vertices);
    for (std::size_t v = 0; v < vertices; ++v) {
        const Point3f p = mesh.position(v);
        corners[v] = {{p.x, p.y, p.z}};
    }
    std::vector<NMR::MODELMESHTRIANGLE> faces(triangles);
    std::vector<NMR::MODELMESH_TRIANGLECOLOR_SRGB> colours(triangles);
    std::vector<NMR::MODELMESHCOLOR_SRGB> vertexColours(vertices);
    // The colour rule runs once per vertex, and the loop below copies the result to each triangle
    // corner that uses it.
    for (std::size_t v = 0; v < vertices; ++v) vertexColours[v] = srgb(mesh.colour(v));
    for (std::size_t t = 0; t < triangles; ++t)
        for (int n = 0; n < 3; ++n) {
            faces[t].m_nIndices[n] = mesh.mesh.triangles[t][n];
            colours[t].m_Colors[n] = vertexColours[mesh.mesh.triangles[t][n]];
        }
    if (NMR::lib3mf_object_setnameutf8(object.get(), "Velmora boundary mesh") != 0 ||
        NMR::lib3mf_object_setuuidutf8(object.get(), kObjectUuid) != 0 ||
        NMR::lib3mf_meshobject_setgeometry(object.get(), corners.data(),
                                           static_cast<DWORD>(vertices), faces.data(),
                                           static_cast<DWORD>(triangles)) != 0)
        return fail(failed);
    corners = {};
    faces = {};

    // The corners' colours, and a default colour as 3MF asks for one: that
    // of the cloud's origin.
    NMR::PLib3MFPropertyHandler* rawHandler = nullptr;
    NMR::PLib3MFDefaultPropertyHandler* rawDefault = nullptr;
    if (NMR::lib3mf_meshobject_createpropertyhandler(object.get(), &rawHandler) != 0)
        return fail(failed);
    const Owned<NMR::PLib3MFPropertyHandler> handler(rawHandler);
    const double origin[3] = {0.0, 0.0, 0.0};
    const std::array<std::uint8_t, 3> originColour = colorRuleBytes(origin, mesh.colours);
    // A mesh without triangles has no corner colours to set, so that call is skipped; the default
    // colour is still set.
    if ((triangles > 0 &&
         NMR::lib3mf_propertyhandler_setgradientcolorarray(handler.get(), colours.data()) != 0) ||
        NMR::lib3mf_object_createdefaultpropertyhandler(object.get(), &rawDefault) != 0)
        return fail(failed);
    const Owned<NMR::PLib3MFDefaultPropertyHandler> defaults(rawDefault);
    if (NMR::lib3mf_defaultpropertyhandler_setcolorrgb(defaults.get(), originColour[0],
                                                       originColour[1], originColour[2]) != 0)
        return fail(failed);
    colours = {};

    NMR::PLib3MFModelBuildItem* rawItem = nullptr;
    NMR::PLib3MFModelWriter* rawWriter = nullptr;
    // A 3MF object is printed only when a build item refers to it. No transform is given, since
    // the corners already carry the placement from position().
    if (NMR::lib3mf_model_addbuilditem(model.get(), object.get(), nullptr, &rawItem) != 0)
        return fail(failed);
    const Owned<NMR::PLib3MFModelBuildItem> item(rawItem);
    if (NMR::lib3mf_builditem_setuuidutf8(item.get(), kItemUuid) != 0 ||
        NMR::lib3mf_model_setbuilduuidutf8(model.get(), kBuildUuid) != 0 ||
        NMR::lib3mf_model_querywriter(model.get(), "3mf", &rawWriter) != 0)
        return fail(failed);
    const Owned<NMR::PLib3MFModelWriter> writer(rawWriter);

    // The callbacks receive the addresses of package and told, so both must live until the writer
    // has returned.
    Package package;
    Progress told{progress};
    NMR::lib3mf_writer_setprogresscallback(writer.get(), reportProgress, &told);
    const auto result =
        NMR::lib3mf_writer_writetocallback(writer.get(), reinterpret_cast<void*>(writePackage),
                                           reinterpret_cast<void*>(seekPackage), &package);
    // The order of these checks matters. A cancelled write can also come back as an error, so
    // cancelling is tested first or it would be reported as a failure. writePackage returns 0 even
    // when memory ran out, so that flag has to be tested apart from the result.
    if (told.cancelled) return false;
    if (package.outOfMemory) throw std::bad_alloc();
    if (result != 0) return fail(failed);
    // The only write to out: when the function returns earlier or throws, the output has received
    // no bytes from it.
    out.write(package.bytes);
    return true;
}

}  // namespace velmora
