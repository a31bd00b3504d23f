#include "render/lighting.h"

#include <GL/gl.h>

namespace velmora {

namespace {

// Three parameters and a fourth component that is always 0: a colour
// without alpha, or the direction of a light at infinity.
struct Vector4 {
    GLfloat v[4];
};

Vector4 widen(const float (&rgb)[3]) { return {{rgb[0], rgb[1], rgb[2], 0.0f}}; }

}  // namespace

void setupLighting(const ViewState& view) {
    // The clear uses the colour left by the previous call, which is black
    // like the initial one.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Vector4 ambient = widen(view.lightAmbient);
    const Vector4 diffuse = widen(view.lightDiffuse);
    const Vector4 specular = widen(view.lightSpecular);
    const Vector4 position = widen(view.lightPosition);
    const Vector4 reflectance = widen(view.materialSpecular);

    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glFrontFace(GL_CW);
    glEnable(GL_LIGHTING);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient.v);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse.v);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular.v);
    glLightfv(GL_LIGHT0, GL_POSITION, position.v);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, reflectance.v);
    glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 128);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

}  // namespace velmora
