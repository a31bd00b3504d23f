#!/usr/bin/python3
"""Renders the picture of a boundary mesh for the README: the batch tool
writes the closed mesh of the default parameters, Open3D (Debian's
python3-open3d) draws it off screen, lit and shaded.

    boundary_picture.py VELMORA_RENDER OUT.png [LATTICE_SIZE]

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


def write_mesh(render, path, size):
    run = subprocess.run([render, "-q", "--boundary", path, "--boundary-size", str(size)],
                         check=True, capture_output=True, text=True)
    sys.stderr.write(run.stderr)


def load(path):
    mesh = o3d.io.read_triangle_mesh(path)
    mesh.merge_close_vertices(1e-9)  # STL repeats the corners of every triangle
    mesh.compute_vertex_normals()
    mesh.paint_uniform_color(COLOUR)
    return mesh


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
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    render, out = sys.argv[1], os.path.abspath(sys.argv[2])
    size = int(sys.argv[3]) if len(sys.argv) == 4 else 160
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "boundary.stl")
        write_mesh(render, path, size)
        mesh = load(path)
    try:
        render_off_screen(mesh, out)
    except RuntimeError as error:  # Debian's Open3D has no headless EGL
        print(f"off-screen rendering failed ({error}); drawing in a hidden window",
              file=sys.stderr)
        render_in_hidden_window(mesh, out)
    print(out)


if __name__ == "__main__":
    main()
