/*
 * Installs a process-wide default surface format, and probes OpenGL with a throwaway context on an
 * offscreen surface, returning text for the first check that fails.
 */
#include "app/opengl_check.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace velmora {

void requestDrawingSurfaceFormat() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    format.setDepthBufferSize(24);
    format.setSamples(0);
    QSurfaceFormat::setDefaultFormat(format);
}

QString openGlProblem() {
    QOpenGLContext context;
    if (!context.create()) return QStringLiteral("No OpenGL context could be created.");
    QOffscreenSurface surface;
    // The surface takes the format the context really got, which can differ from the one
    // requested, because makeCurrent needs the two to be compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return QStringLiteral("The OpenGL context could not be made current.");
    const QSurfaceFormat format = context.format();
    context.doneCurrent();
    // Profiles exist from OpenGL 3.2 on, so a core profile counts from there: 3.1 passes, 3.3 core
    // is refused.
    const bool core =
        format.profile() == QSurfaceFormat::CoreProfile &&
        (format.majorVersion() > 3 || (format.majorVersion() == 3 && format.minorVersion() >= 2));
    if (core || context.isOpenGLES())
        return QStringLiteral(
                   "OpenGL %1.%2 offers no fixed-function drawing (no compatibility profile).")
            .arg(format.majorVersion())
            .arg(format.minorVersion());
    return {};
}

}  // namespace velmora
