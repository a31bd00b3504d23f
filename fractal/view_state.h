// The state record of one view: every parameter the user edits, the sampling
// frame derived from it, the progress of a point-cloud calculation, the
// working values of the quaternion iteration, the point cloud and the
// height-map arrays. The view owns all of it; code everywhere reads and
// writes the fields directly.
//
// Widths: int is 32-bit signed, float 32-bit IEEE, double 64-bit IEEE. A flag
// is an int holding 0 or 1 and is tested for nonzero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fractal/quaternion.h"
#include "fractal/vertex_list.h"

namespace velmora {

// One height-map array of floats, entry of node (i, j) at i * nsq + j.
using MeshArray = std::unique_ptr<float[]>;

// The picture's side in pixels: what the size dialog and the batch tool
// accept.
inline constexpr int kMinPictureSide = 1;
inline constexpr int kMaxPictureSide = 8000;

// A new view's mesh and picture size.
inline constexpr int kDefaultMeshSize = 80;
inline constexpr int kDefaultImageWidth = 320;
inline constexpr int kDefaultImageHeight = 240;

// What the height map is made from: every parameter the surface generation
// reads, as one value. A part of the parameters below, so the view's fields
// keep their names; the surface memo (surface_memo.h) compares it whole.
struct SurfaceInputs {
    int meshSize = kDefaultMeshSize;
    int maxIterations = 15;
    double cr = -0.83;
    double ci = 0.1;
    double cj = 0.3;
    double ck = 0.0;
    int juliaMode = 0;
    int formula = 1;
    double magnification = 1.2;
    int imageWidth = kDefaultImageWidth;
    int imageHeight = kDefaultImageHeight;
    int surfacePlotMode = 1;
    int surfaceType = 4;
    double sFactor01 = 0.04;
    double sFactor02 = 0.033;
    double sFactor03 = 4.0;
    double sFactor04 = 0.01;
    int highlightsOnTop = 1;
    friend bool operator==(const SurfaceInputs&, const SurfaceInputs&) = default;
};

// The colour rule's settings: for red, green and blue, the offset and scale
// of v = scale × input + offset. The drawing and the PLY exports take them
// whole.
struct ColorRuleSettings {
    int colorOffset[3] = {222, 222, 222};
    int colorScale[3] = {111, 111, 111};
    friend bool operator==(const ColorRuleSettings&, const ColorRuleSettings&) = default;
};

// What the user sets. Kept as a part of its own so that a whole parameter set
// can be copied from one view to another in one assignment.
struct ViewParameters : SurfaceInputs, ColorRuleSettings {
    float clipping = 2.2f;
    int quaternionMode = 0;
    int surfaceWithQuaternion = 1;
    int pointSize = 4;
    float rotX = 0.0f;
    float rotZ = 0.0f;
    float lightAmbient[3] = {0.6f, 0.2f, 0.3f};
    float lightDiffuse[3] = {0.4f, 0.3f, 0.5f};
    float lightSpecular[3] = {0.6f, 0.8f, 0.9f};
    float lightPosition[3] = {0.0f, 150.0f, 150.0f};
    float materialSpecular[3] = {1.0f, 1.0f, 1.0f};
};

inline const ColorRuleSettings& colorRuleSettingsOf(const ViewParameters& parameters) {
    return parameters;
}

// The sampling frame, recomputed before every use.
struct SamplingFrame {
    int gridN = 0;
    int gridN2 = 0;
    int nsq = 1;
    double xMin = 0.0;
    double yMin = 0.0;
    double stepX = 0.0;
    double stepY = 0.0;
    double stepZ = 0.0;
};

// The progress of a point-cloud calculation.
struct CalculationState {
    int isCalculating = 0;
    int restartPending = 0;
    int stopRequested = 0;
    int sliceIndex = 0;
    int vertexCountRun = 0;
    int totalVertices = 0;
    float curX = 0.0f;
    float curY = 0.0f;
    float curZ = 0.0f;
};

// The points the calculation found.
struct PointCloud {
    std::unique_ptr<VertexList> vertices;
};

// The working values of the quaternion iteration.
struct IterationValues {
    double sampleX = 0.0;
    double sampleY = 0.0;
    double sampleZ = 0.0;
    Quat iterZ;
    Quat iterZPrev;
    Quat iterC;
    double cAbsSum = 0.0;
    int iterations = 0;
    double towerSum = 0.0;
    double power = 0.0;
};

// The height-map mesh; its arrays are all null or all allocated together.
struct HeightMapMesh {
    MeshArray vx, vy, vz, vshade, nx, ny, nz;
    // Floats in each mesh array. The grid fields can change without a new
    // mesh (the grid setup of a calculation), so drawing checks against it.
    std::size_t meshNodeCount = 0;
    // What the last generation left, to know when it need not run again
    // (see surface_memo.h); empty: nothing remembered.
    std::vector<std::uint64_t> surfaceMemo;
};

// Fields of the drawing and the parameter file.
struct DrawingFields {
    int viewReady = 0;
    int viewportW = 0;
    int viewportH = 0;
    int projExtentW = 0;
    int projExtentH = 0;
    double colorInput[3] = {0.0, 0.0, 0.0};
    std::string paramLine;
};

// The record of one view, made of the parts above; every field is reached by
// its own name (view.meshSize, view.gridN, view.vx).
struct ViewState : ViewParameters,
                   SamplingFrame,
                   CalculationState,
                   PointCloud,
                   IterationValues,
                   HeightMapMesh,
                   DrawingFields {
    ViewState();
    // A record for computing away from the view (see copyWorkingState); it
    // leaves anyViewCalculating alone.
    struct ForWorkingCopy {};
    explicit ViewState(ForWorkingCopy) {}
    ~ViewState() = default;
    ViewState(const ViewState&) = delete;
    ViewState& operator=(const ViewState&) = delete;
};

// The one process-wide flag the idle handler returns: set by every start and
// every first step of a calculation, cleared by every end of a calculation
// and by the construction of any view.
extern int anyViewCalculating;

// Frees the point list and the seven mesh arrays and sets their pointers to
// null: the point cloud and the height-map mesh as a new view has them.
void releaseGeometry(ViewState& view);

// Copies every part of from except the geometry (the point cloud and the
// height-map mesh) into to: what a computation of one step or one mesh on
// another thread needs of the view.
void copyWorkingState(ViewState& to, const ViewState& from);

// The seven mesh arrays in one order (vx, vy, vz, vshade, nx, ny, nz), for
// code that treats them alike.
inline constexpr std::size_t kMeshArrayCount = 7;
inline std::array<MeshArray*, kMeshArrayCount> meshArraysOf(HeightMapMesh& v) {
    return {&v.vx, &v.vy, &v.vz, &v.vshade, &v.nx, &v.ny, &v.nz};
}
inline std::array<const MeshArray*, kMeshArrayCount> meshArraysOf(const HeightMapMesh& v) {
    return {&v.vx, &v.vy, &v.vz, &v.vshade, &v.nx, &v.ny, &v.nz};
}

// True while the seven mesh arrays are allocated.
inline bool hasMesh(const HeightMapMesh& mesh) { return mesh.vx != nullptr; }

// True when the mesh holds every node (0..gridN, 0..gridN2) at stride nsq, so
// that it can be drawn as the grid fields describe it.
bool meshCoversGrid(const ViewState& view);

}  // namespace velmora
