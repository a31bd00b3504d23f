// The writers of the mesh formats (rows of the format table).
#pragma once

#include "export/mesh_formats.h"

namespace velmora {

// Binary STL: 80 header bytes, the triangle count, then per triangle its
// unit normal, corners and two zero bytes. No colours.
Expected<bool> writeStlMesh(OutputFile& out, const MeshForFile& mesh,
                            const WriteProgress& progress);

// Binary little-endian PLY: float x y z and uchar red green blue per vertex,
// faces as uchar-counted int lists.
Expected<bool> writePlyMesh(OutputFile& out, const MeshForFile& mesh,
                            const WriteProgress& progress);

// Wavefront OBJ: "v x y z r g b" (colours from 0 to 1) and "f a b c".
Expected<bool> writeObjMesh(OutputFile& out, const MeshForFile& mesh,
                            const WriteProgress& progress);

// 3MF (through lib3mf): one mesh object in millimetres, its corners
// coloured through one colour group.
Expected<bool> write3mfMesh(OutputFile& out, const MeshForFile& mesh,
                            const WriteProgress& progress);

}  // namespace velmora
