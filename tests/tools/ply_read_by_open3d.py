#!/usr/bin/python3
"""Our PLY files as a real mesh tool reads them: Open3D must see every point,
vertex and triangle with its normal and colour.

    ply_read_by_open3d.py VELMORA_RENDER
Exits 77 (skipped) when Open3D is not installed.
"""
import os
import subprocess
import sys
import tempfile

try:
    import numpy as np
    import open3d as o3d
except ImportError:
    print("Open3D is not installed: skipped")
    sys.exit(77)


def first_vertex_line(path):
    with open(path) as ply:
        lines = ply.read().split("\n")
    return lines[lines.index("end_header") + 1].split()


def main():
    render = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        cloud = os.path.join(folder, "cloud.ply")
        mesh = os.path.join(folder, "mesh.ply")
        subprocess.run([render, "-q", "--cloud", cloud, "--surface", mesh], check=True)

        points = o3d.io.read_point_cloud(cloud)
        assert len(points.points) == 1476, len(points.points)
        assert points.has_normals() and points.has_colors()
        expected = first_vertex_line(cloud)
        np.testing.assert_allclose(np.asarray(points.points)[0], [float(v) for v in expected[0:3]])
        np.testing.assert_allclose(np.asarray(points.normals)[0], [float(v) for v in expected[3:6]])
        colour = np.rint(np.asarray(points.colors)[0] * 255).astype(int).tolist()
        assert colour == [int(v) for v in expected[6:9]], (colour, expected)

        surface = o3d.io.read_triangle_mesh(mesh)
        assert len(surface.vertices) == 81 * 81, len(surface.vertices)
        assert len(surface.triangles) == 80 * 158, len(surface.triangles)
        assert surface.has_vertex_normals() and surface.has_vertex_colors()
        # Every face is wound counter-clockwise seen from above.
        surface.compute_triangle_normals()
        assert (np.asarray(surface.triangle_normals)[:, 2] >= 0).all()
    print("Open3D reads the cloud and the mesh")


main()
