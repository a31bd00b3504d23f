// Whether the window system gives the fixed-function OpenGL the drawing
// needs: a context that makes current, of the compatibility profile.
#pragma once

#include <QString>

namespace velmora {

// The drawing is fixed-function OpenGL: asks for a compatibility context
// with a depth buffer and no multisampling. Before the QApplication exists.
void requestDrawingSurfaceFormat();

// Empty when OpenGL is usable; otherwise what is wrong, in a sentence.
QString openGlProblem();

}  // namespace velmora
