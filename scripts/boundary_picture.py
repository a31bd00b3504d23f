#!/usr/bin/python3
"""Renders the picture of a boundary mesh for the README: the batch tool
writes the closed mesh of the default parameters, Open3D (Debian's
python3-open3d) draws it off screen, lit and shaded.

    boundary_picture.py VELMORA_RENDER OUT.png [LATTICE_SIZE [OPTION...]]

Options after the lattice size go to velmora-render: with --print-size the
mesh is drawn as printed, a PLY in the viewer's colours standing on a grey
build plate.

Open3D's off-screen renderer needs headless EGL, which Debian's build lacks;
the picture is then drawn in a hidden window of the display (without one:
xvfb-run -a -s "-screen 0 1024x768x24" /usr/bin/python3 boundary_picture.py ...).
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
import open3d as o3d

WIDTH, HEIGHT = 640, 480
COLOUR = [0.93, 0.62, 0.28]  # warm copper
EYE = np.array([1.7, -2.3, 1.5])


PLATE_COLOUR = [0.55, 0.56, 0.58]


def write_mesh(render, path, size, options):
    run = subprocess.run([render, "-q", "--boundary", path, "--boundary-size", str(size),
                          *options], check=True, capture_output=True, text=True)
    sys.stderr.write(run.stderr)


def load(path):
    mesh = o3d.io.read_triangle_mesh(path)
    mesh.merge_close_vertices(1e-9)  # STL repeats the corners of every triangle
    mesh.compute_vertex_normals()
    if not mesh.has_vertex_colors():
        mesh.paint_uniform_color(COLOUR)
    return mesh


def with_plate(mesh):
    """The mesh on a build plate a little wider than it, just below z = 0."""
    low, high = mesh.get_min_bound(), mesh.get_max_bound()
    margin = 0.15 * (high - low).max()
    width, depth = high[0] - low[0] + 2 * margin, high[1] - low[1] + 2 * margin
    plate = o3d.geometry.TriangleMesh.create_box(width, depth, 0.01 * width)
    plate.translate([low[0] - margin, low[1] - margin, -0.01 * width - 1e-3 * width])
    plate.compute_vertex_normals()
    plate.paint_uniform_color(PLATE_COLOUR)
    return mesh + plate


def camera(mesh):
    centre = mesh.get_center()  # of the vertices: stray specks move it little
    extent = np.linalg.norm(mesh.get_axis_aligned_bounding_box().get_extent())
    eye = centre + EYE / np.linalg.norm(EYE) * extent * 1.05
    return centre, eye


def render_off_screen(mesh, out):
    renderer = o3d.visualization.rendering.OffscreenRenderer(WIDTH, HEIGHT)
    material = o3d.visualization.rendering.MaterialRecord()
    material.shader = "defaultLit"
    renderer.scene.set_background([1.0, 1.0, 1.0, 1.0])
    renderer.scene.add_geometry("boundary", mesh, material)
    renderer.scene.scene.set_sun_light([-0.4, 0.6, -0.7], [1.0, 1.0, 1.0], 90000)
    renderer.scene.scene.enable_sun_light(True)
    centre, eye = camera(mesh)
    renderer.setup_camera(40.0, centre, eye, [0.0, 0.0, 1.0])
    o3d.io.write_image(out, renderer.render_to_image(), 9)


def render_in_hidden_window(mesh, out):
    viewer = o3d.visualization.Visualizer()
    viewer.create_window(width=WIDTH, height=HEIGHT, visible=False)
    viewer.add_geometry(mesh)
    options = viewer.get_render_option()
    options.background_color = np.array([1.0, 1.0, 1.0])
    options.light_on = True
    centre, eye = camera(mesh)
    control = viewer.get_view_control()
    control.set_front((eye - centre) / np.linalg.norm(eye - centre))
    control.set_up([0.0, 0.0, 1.0])
    control.set_lookat(centre)
    control.set_zoom(0.66)
    viewer.poll_events()
    viewer.update_renderer()
    viewer.capture_screen_image(out, do_render=True)
    viewer.destroy_window()


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    render, out = sys.argv[1], os.path.abspath(sys.argv[2])
    size = int(sys.argv[3]) if len(sys.argv) >= 4 else 160
    options = sys.argv[4:]
    printed = "--print-size" in options
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "boundary.ply" if printed else "boundary.stl")
        write_mesh(render, path, size, options)
        mesh = load(path)
    if printed:
        mesh = with_plate(mesh)
    try:
        render_off_screen(mesh, out)
    except RuntimeError as error:  # Debian's Open3D has no headless EGL
        print(f"off-screen rendering failed ({error}); drawing in a hidden window",
              file=sys.stderr)
        render_in_hidden_window(mesh, out)
    print(out)


if __name__ == "__main__":
    main()
