#!/usr/bin/python3
"""velmora-render's print-ready boundary meshes as the people who print read
them, for a table of parameter sets and lattice sizes:

- Open3D finds the mesh watertight (edge- and vertex-manifold, orientable,
  not self-intersecting: the pairs its triangle test flags are looked at
  again) and in one piece, its volume near the full-detail mesh's, and
  every sampled point of either mesh within a lattice step of the other;
- admesh reads one part and fixes, removes, adds or reverses nothing;
- Open3D reads the PLY and OBJ with their counts and colours;
- PrusaSlicer's command line reads a print of 80 mm, in STL and 3MF, as one
  manifold part that stands on the plate, and slices it with its defaults.

    print_read_by_clients.py VELMORA_RENDER [--quick]
Exits 77 (skipped) when Open3D, admesh or PrusaSlicer is not installed.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

try:
    import numpy as np
    import open3d as o3d
except ImportError:
    print("Open3D is not installed: skipped")
    sys.exit(77)
for tool in ("admesh", "prusa-slicer"):
    if shutil.which(tool) is None:
        print(f"{tool} is not installed: skipped")
        sys.exit(77)

# Lines of the parameter file (from 1): the iteration limit, the formula,
# the Julia switch and its constant c.
MAX_ITERATIONS, FORMULA, JULIA, C = 1, 32, 40, 41
PARAMETER_SETS = {
    "defaults": {},
    "julia": {JULIA: "1", C: "-0.2", C + 1: "0.8", C + 2: "0", C + 3: "0"},
    "ball": {FORMULA: "0", JULIA: "1", C: "1", C + 1: "0", C + 2: "0", C + 3: "0"},
    # Outside the connected range: a cloud of dust around a few larger pieces.
    "dust": {MAX_ITERATIONS: "30", JULIA: "1", C: "-0.75", C + 1: "0.3", C + 2: "0", C + 3: "0"},
}
# The lattice sizes each set is read at: all at the sizes where slivers
# showed, the defaults at a larger one as well.
LATTICES = {"defaults": (48, 96, 160), "julia": (48, 96), "ball": (48, 96), "dust": (48, 96)}
# The simplified mesh's enclosed volume against the full-detail one's.
VOLUME_TOLERANCE = 0.02
SAMPLES = 20000

FIGURES = re.compile(r"(\d+) triangles, (\d+) vertices, enclosed volume ([-0-9.e+]+)")


def run(command, **options):
    # admesh prints the 80-byte STL header as a C string and runs on into
    # whatever bytes follow it, which need not be UTF-8.
    return subprocess.run(command, capture_output=True, text=True, errors="replace", **options)


def parameter_file(render, folder, name, lines):
    path = os.path.join(folder, name + ".vlm")
    if not lines:
        return path if run([render, "--write-params", path]).returncode == 0 else None
    default = os.path.join(folder, "default.vlm")
    run([render, "--write-params", default], check=True)
    with open(default, newline="") as file:
        text = file.read().split("\r\n")
    for number, value in lines.items():
        text[number - 1] = value
    with open(path, "w", newline="") as file:
        file.write("\r\n".join(text))
    return path


def write_mesh(render, params, path, lattice, *options):
    done = run([render, "-q", params, "--boundary", path, "--boundary-size", str(lattice),
                *options])
    assert done.returncode == 0, (path, options, done.stderr)
    found = FIGURES.search(done.stderr)
    assert found, done.stderr
    return int(found.group(1)), int(found.group(2)), float(found.group(3)), done.stderr


def read_stl(path, triangles):
    mesh = o3d.io.read_triangle_mesh(path)
    assert len(mesh.triangles) == triangles, (path, len(mesh.triangles), triangles)
    # STL repeats the corners of every triangle; a user merges them.
    mesh.merge_close_vertices(1e-12)
    return mesh


def separated(a, b):
    """Triangles a and b (3 x 3 corners) lie apart along one of the axes of
    the separating axis test, by more than rounding."""
    edges_a, edges_b = np.roll(a, -1, axis=0) - a, np.roll(b, -1, axis=0) - b
    axes = [np.cross(edges_a[0], edges_a[1]), np.cross(edges_b[0], edges_b[1])]
    axes += [np.cross(ea, eb) for ea in edges_a for eb in edges_b]
    for axis in axes:
        length = np.linalg.norm(axis)
        if length == 0.0:
            continue
        pa, pb = a @ (axis / length), b @ (axis / length)
        slack = 1e-9 * max(np.abs(a).max(), np.abs(b).max())
        if pa.max() + slack < pb.min() or pb.max() + slack < pa.min():
            return True
    return False


def check_no_crossings(name, mesh):
    """Open3D's own test, with the pairs it flags looked at again: its
    triangle test takes two nearly coplanar triangles for one plane and can
    call them crossing when they lie apart (isl-org/Open3D#5117); a mesh with
    a mirror symmetry has such pairs. A pair that shares no corner and that a
    separating axis holds apart is not a crossing."""
    flagged = np.asarray(mesh.get_self_intersecting_triangles())
    corners = np.asarray(mesh.vertices)[np.asarray(mesh.triangles)]
    triangles = np.asarray(mesh.triangles)
    crossing = [(a, b) for a, b in flagged
                if set(triangles[a]) & set(triangles[b]) or not separated(corners[a], corners[b])]
    assert not crossing, (name, "crossing triangles", crossing[:5])
    if len(flagged):
        print(f"  {name}: Open3D flags {len(flagged)} pair(s) of triangles that lie apart",
              flush=True)


def check_closed(name, mesh):
    """What Open3D's is_watertight asks, the crossings checked as above."""
    assert mesh.is_edge_manifold(allow_boundary_edges=False), name
    assert mesh.is_vertex_manifold(), name
    assert mesh.is_orientable(), name
    check_no_crossings(name, mesh)


def check_solid(name, mesh, vertices, volume):
    assert len(mesh.vertices) == vertices, (name, len(mesh.vertices), vertices)
    check_closed(name, mesh)
    clusters = np.asarray(mesh.cluster_connected_triangles()[0])
    assert len(np.unique(clusters)) == 1, (name, "pieces", len(np.unique(clusters)))
    # Open3D's get_volume asks is_watertight first (see check_no_crossings).
    corners = np.asarray(mesh.vertices)[np.asarray(mesh.triangles)]
    enclosed = np.einsum("ij,ij->i", corners[:, 0], np.cross(corners[:, 1], corners[:, 2])).sum() / 6
    assert np.isclose(enclosed, volume, rtol=1e-4), (name, enclosed, volume)


def surface_points(mesh, count):
    """The vertices and count points spread over the triangles by area, with
    a fixed seed."""
    corners = np.asarray(mesh.vertices)[np.asarray(mesh.triangles)]
    areas = 0.5 * np.linalg.norm(
        np.cross(corners[:, 1] - corners[:, 0], corners[:, 2] - corners[:, 0]), axis=1)
    random = np.random.default_rng(1)
    chosen = random.choice(len(corners), size=count, p=areas / areas.sum())
    u, v = random.random(count), random.random(count)
    flip = u + v > 1
    u[flip], v[flip] = 1 - u[flip], 1 - v[flip]
    picked = corners[chosen]
    inside = picked[:, 0] + u[:, None] * (picked[:, 1] - picked[:, 0]) + \
        v[:, None] * (picked[:, 2] - picked[:, 0])
    return np.vstack([np.asarray(mesh.vertices), inside])


def farthest(points_of, to):
    """The largest distance of points of one mesh to the other."""
    scene = o3d.t.geometry.RaycastingScene()
    scene.add_triangles(o3d.t.geometry.TriangleMesh.from_legacy(to))
    points = surface_points(points_of, SAMPLES).astype(np.float32)
    return float(scene.compute_distance(o3d.core.Tensor(points)).numpy().max())


def check_admesh(name, path):
    report = run(["admesh", path], check=True).stdout
    expected = {"Number of parts": 1, "Degenerate facets": 0, "Edges fixed": 0,
                "Facets removed": 0, "Facets added": 0, "Facets reversed": 0,
                "Backwards edges": 0}
    for field, value in expected.items():
        found = re.search(re.escape(field) + r"\s*:\s*(\d+)", report)
        assert found, (name, field, report)
        assert int(found.group(1)) == value, (name, field, found.group(1), report)


def check_case(render, folder, name, params, lattice):
    label = f"{name} at lattice {lattice}"
    full_path = os.path.join(folder, f"{name}-{lattice}-full.stl")
    print_path = os.path.join(folder, f"{name}-{lattice}.stl")
    _, _, full_volume, _ = write_mesh(render, params, full_path, lattice, "--triangles", "all")
    budget = 5 * lattice * lattice // 2
    triangles, vertices, volume, said = write_mesh(render, params, print_path, lattice,
                                                   "--triangles", str(budget))
    assert triangles <= budget or "more than the budget" in said, (label, triangles, said)
    full = o3d.io.read_triangle_mesh(full_path)
    full.merge_close_vertices(1e-12)
    mesh = read_stl(print_path, triangles)
    check_solid(label, mesh, vertices, volume)
    assert abs(volume - full_volume) <= VOLUME_TOLERANCE * abs(full_volume), \
        (label, volume, full_volume)
    # The lattice's own step is not in the file; the longest side of the
    # full-detail mesh over the lattice size is at most that step (the
    # window holds the mesh). Read with a user's tool, the mesh is held
    # within a cell's diagonal of that; tests/mesh/print_pipeline_test.cpp
    # holds it to one step of the lattice itself.
    extent = full.get_max_bound() - full.get_min_bound()
    step = float(extent.max()) / lattice * 3 ** 0.5
    for there, back in ((mesh, full), (full, mesh)):
        distance = farthest(there, back)
        assert distance <= step, (label, distance, step)
    print(f"  {label}: volume {volume:.6g} against {full_volume:.6g}, farthest "
          f"{max(farthest(mesh, full), farthest(full, mesh)) / step:.3f} of the bound", flush=True)
    check_admesh(label, print_path)
    return triangles


def check_coloured_formats(render, folder, params):
    for ending in ("ply", "obj"):
        path = os.path.join(folder, "coloured." + ending)
        triangles, vertices, _, _ = write_mesh(render, params, path, 48)
        mesh = o3d.io.read_triangle_mesh(path)
        assert len(mesh.triangles) == triangles, (path, len(mesh.triangles), triangles)
        assert len(mesh.vertices) == vertices, (path, len(mesh.vertices), vertices)
        assert mesh.has_vertex_colors(), path
        colours = np.asarray(mesh.vertex_colors)
        assert colours.min() >= 0.0 and colours.max() <= 1.0 and colours.std() > 0.0, path
        check_closed(path, mesh)


def slicer_info(path):
    info = run(["prusa-slicer", "--info", path], check=True).stdout
    fields = dict(re.findall(r"^(\w+)\s*=\s*(.*?)\s*$", info, re.M))
    return fields, info


def check_slicer(render, folder, params):
    for ending in ("stl", "3mf"):
        path = os.path.join(folder, "print." + ending)
        write_mesh(render, params, path, 96, "--print-size", "80")
        fields, info = slicer_info(path)
        assert fields.get("number_of_parts") == "1", (path, info)
        assert fields.get("manifold") == "yes", (path, info)
        assert "open_edges" not in fields, (path, info)
        assert abs(float(fields["min_z"])) < 1e-3, (path, info)
        longest = max(float(fields["size_x"]), float(fields["size_y"]), float(fields["size_z"]))
        assert abs(longest - 80.0) < 1e-2, (path, info)
    gcode = os.path.join(folder, "print.gcode")
    sliced = run(["prusa-slicer", "--export-gcode", "-o", gcode, os.path.join(folder, "print.stl")])
    assert sliced.returncode == 0, sliced.stdout + sliced.stderr
    said = (sliced.stdout + sliced.stderr).lower()
    for word in ("repair", "error", "warning"):
        assert word not in said, (word, sliced.stdout, sliced.stderr)
    assert os.path.getsize(gcode) > 0


def main():
    render = sys.argv[1]
    quick = "--quick" in sys.argv[2:]
    with tempfile.TemporaryDirectory() as folder:
        files = {name: parameter_file(render, folder, name, lines)
                 for name, lines in PARAMETER_SETS.items()}
        for name, params in files.items():
            for lattice in LATTICES[name][:2] if quick else LATTICES[name]:
                triangles = check_case(render, folder, name, params, lattice)
                print(f"{name} at lattice {lattice}: {triangles} triangles, one sound piece")
        check_coloured_formats(render, folder, files["defaults"])
        check_slicer(render, folder, files["defaults"])
    print("Open3D, admesh and PrusaSlicer read the print-ready meshes as one clean solid")


main()
