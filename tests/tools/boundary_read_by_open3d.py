#!/usr/bin/python3
"""Our boundary meshes as a user's mesh tool reads them: Open3D must find the
binary STL and PLY watertight, edge- and vertex-manifold, with the triangle
count the batch tool reported, facing outwards.

    boundary_read_by_open3d.py VELMORA_RENDER
Exits 77 (skipped) when Open3D is not installed.
"""
import os
import re
import subprocess
import sys
import tempfile

try:
    import numpy as np
    import open3d as o3d
except ImportError:
    print("Open3D is not installed: skipped")
    sys.exit(77)


def write_mesh(render, path, size):
    run = subprocess.run([render, "-q", "--boundary", path, "--boundary-size", str(size)],
                         check=True, capture_output=True, text=True)
    found = re.search(r"(\d+) triangles, (\d+) vertices, enclosed volume ([-0-9.e+]+)", run.stderr)
    assert found, run.stderr
    return int(found.group(1)), int(found.group(2)), float(found.group(3))


def check(path, triangles, vertices, volume):
    mesh = o3d.io.read_triangle_mesh(path)
    assert len(mesh.triangles) == triangles, (path, len(mesh.triangles), triangles)
    if path.endswith(".stl"):
        # STL repeats the corners of every triangle; a user merges them.
        mesh.merge_close_vertices(1e-9)
    assert len(mesh.vertices) == vertices, (path, len(mesh.vertices), vertices)
    assert mesh.is_edge_manifold(allow_boundary_edges=False), path
    assert mesh.is_vertex_manifold(), path
    assert mesh.is_watertight(), path
    assert mesh.is_orientable(), path
    assert np.isclose(mesh.get_volume(), volume, rtol=1e-4), (path, mesh.get_volume(), volume)


def main():
    render = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        stl = os.path.join(folder, "boundary.stl")
        ply = os.path.join(folder, "boundary.ply")
        check(stl, *write_mesh(render, stl, 24))
        check(ply, *write_mesh(render, ply, 24))
    print("Open3D reads both boundary meshes as closed manifolds")


main()
