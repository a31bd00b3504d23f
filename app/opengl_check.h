// Whether the window system gives the fixed-function OpenGL the drawing
// needs: a context that makes current, of the compatibility profile.
#pragma once

#include <QString>

namespace velmora {

// Empty when OpenGL is usable; otherwise what is wrong, in a sentence.
QString openGlProblem();

}  // namespace velmora
