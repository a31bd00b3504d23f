/*
 * Gives OpenGL drawing a target without a window by pairing an EGL context with a framebuffer
 * object. create runs three stages, display, context, framebuffer, each storing its handles in one
 * Egl struct as it gets them, so that destroy can undo a sequence that stopped partway. Errors
 * travel upwards as text in Status or Expected. create leaves the context unbound, so makeCurrent
 * has to come before any drawing. The display is shared by the whole process, while the other
 * handles belong to one object.
 */
#include "headless/headless_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <string_view>

namespace velmora {

namespace {

// The framebuffer-object entry points, which OpenGL 1.1 headers do not
// export; fetched from the driver.
struct FramebufferApi {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
};

// Looks the name up through EGL and casts the result to the pointer type of the variable passed
// in; null counts as missing.
template <class Function>
bool fetch(Function& function, const char* name) {
    function = reinterpret_cast<Function>(eglGetProcAddress(name));
    return function != nullptr;
}

// Stops at the first missing entry point and leaves those after it null. The api may be called
// only after this has returned true.
bool fetchFramebufferApi(FramebufferApi& api) {
    return fetch(api.genFramebuffers, "glGenFramebuffers") &&
           fetch(api.deleteFramebuffers, "glDeleteFramebuffers") &&
           fetch(api.bindFramebuffer, "glBindFramebuffer") &&
           fetch(api.genRenderbuffers, "glGenRenderbuffers") &&
           fetch(api.deleteRenderbuffers, "glDeleteRenderbuffers") &&
           fetch(api.bindRenderbuffer, "glBindRenderbuffer") &&
           fetch(api.renderbufferStorage, "glRenderbufferStorage") &&
           fetch(api.framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           fetch(api.checkFramebufferStatus, "glCheckFramebufferStatus");
}

// True when the space-separated extension list names the extension.
bool hasExtension(const char* list, std::string_view name) {
    // eglQueryString returns null when the query fails, which counts here as having no extensions.
    if (list == nullptr) return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        const auto space = rest.find(' ');
        // Whole names are compared, so "EGL_EXT_platform" does not match "EGL_EXT_platform_base".
        // For the last name space is npos, and substr then takes all that is left.
        if (rest.substr(0, space) == name) return true;
        if (space == std::string_view::npos) break;
        rest.remove_prefix(space + 1);
    }
    return false;
}

// eglGetError reports on the latest EGL call of this thread and resets the code, so this must run
// before any other EGL call is made.
std::string eglFailure(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string("OpenGL is not available: ") + what + " (EGL error " + code + ")";
}

}  // namespace

// The initial values mean "not obtained yet". destroy and deleteFramebuffer test for them, so a
// handle must be stored here as soon as it exists.
struct HeadlessGlContext::Egl {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    FramebufferApi api;
    GLuint framebuffer = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
};

namespace {

using Egl = HeadlessGlContext::Egl;

Expected<EGLDisplay> initializeDisplay() {
    // Client extensions belong to EGL itself and are asked for without a display, since they
    // decide whether the surfaceless display can be requested at all.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_EXT_platform_base") ||
        !hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
        return fail("OpenGL is not available: EGL has no surfaceless platform");
    PFNEGLGETPLATFORMDISPLAYEXTPROC getPlatformDisplay = nullptr;
    if (!fetch(getPlatformDisplay, "eglGetPlatformDisplayEXT"))
        return fail("OpenGL is not available: eglGetPlatformDisplayEXT is missing");
    const EGLDisplay display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return fail(eglFailure("no surfaceless display"));
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display, &major, &minor)) return fail(eglFailure("eglInitialize failed"));
    return display;
}

// The surfaceless display is one per process, like the connection to a
// window system: opened at the first context and kept to the end. (EGL
// would end it for every context at the first eglTerminate, and closing it
// unloads the driver.)
const Expected<EGLDisplay>& processDisplay() {
    // The static is initialised once, even with several threads arriving together. A failure is
    // kept too, so later contexts get the same message without a new attempt.
    static const Expected<EGLDisplay> display = initializeDisplay();
    return display;
}

Status openDisplay(Egl& egl) {
    const Expected<EGLDisplay>& display = processDisplay();
    if (!display) return fail(display.error());
    egl.display = *display;
    return {};
}

// Any config that renders desktop OpenGL; none at all where the driver
// allows contexts without one.
bool chooseConfig(const Egl& egl, EGLConfig& config) {
    if (hasExtension(eglQueryString(egl.display, EGL_EXTENSIONS), "EGL_KHR_no_config_context")) {
        config = EGL_NO_CONFIG_KHR;
        return true;
    }
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLint count = 0;
    // eglChooseConfig also succeeds when nothing matches, hence the test of count. In that case
    // the failure message carries EGL's success code, 0x3000.
    return eglChooseConfig(egl.display, wanted, &config, 1, &count) && count > 0;
}

Status createContext(Egl& egl) {
    // Both surfaces passed to eglMakeCurrent are EGL_NO_SURFACE, which EGL accepts only with this
    // extension.
    if (!hasExtension(eglQueryString(egl.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return fail("OpenGL is not available: EGL cannot bind a context without a surface");
    // EGL creates OpenGL ES contexts unless told otherwise, so the API has to be bound on this
    // thread before eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail(eglFailure("no desktop OpenGL"));
    EGLConfig config = nullptr;
    if (!chooseConfig(egl, config)) return fail(eglFailure("no OpenGL configuration"));
    const EGLint compatibility[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    egl.context = eglCreateContext(egl.display, config, EGL_NO_CONTEXT, compatibility);
    if (egl.context == EGL_NO_CONTEXT) return fail(eglFailure("eglCreateContext failed"));
    // On success the new context stays current, as createFramebuffer needs it for its OpenGL
    // calls.
    if (!eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl.context))
        return fail(eglFailure("eglMakeCurrent failed"));
    return {};
}

// A depth renderbuffer of 32 bits where the framebuffer completes with it,
// else of 24.
bool attachDepth(Egl& egl, int width, int height) {
    // Completeness is judged for the whole framebuffer, so the colour buffer must be attached
    // before. If the 32-bit format is refused, glGetError clears that error, and the second pass
    // gives the same renderbuffer new storage.
    for (GLenum format : {GLenum{GL_DEPTH_COMPONENT32}, GLenum{GL_DEPTH_COMPONENT24}}) {
        egl.api.bindRenderbuffer(GL_RENDERBUFFER, egl.depthBuffer);
        egl.api.renderbufferStorage(GL_RENDERBUFFER, format, width, height);
        egl.api.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                        egl.depthBuffer);
        if (glGetError() == GL_NO_ERROR &&
            egl.api.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
            return true;
    }
    return false;
}

Status createFramebuffer(Egl& egl, int width, int height) {
    if (glGetString(GL_VERSION) == nullptr) return fail("OpenGL is not available: no version");
    if (!fetchFramebufferApi(egl.api))
        return fail("OpenGL is not available: framebuffer objects are not supported");
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    // Either side alone can exceed the limit: with a largest size of 16384, 20000 x 100 is
    // refused.
    if (width > largest || height > largest)
        return fail("OpenGL cannot draw a picture of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels (at most " + std::to_string(largest) + ")");
    // Clears errors left by earlier calls, which attachDepth would otherwise take for its own. The
    // bound of 16 ends the loop even if glGetError keeps reporting errors.
    for (int pending = 0; pending < 16 && glGetError() != GL_NO_ERROR; ++pending) {
    }
    egl.api.genFramebuffers(1, &egl.framebuffer);
    egl.api.bindFramebuffer(GL_FRAMEBUFFER, egl.framebuffer);
    egl.api.genRenderbuffers(1, &egl.colorBuffer);
    egl.api.bindRenderbuffer(GL_RENDERBUFFER, egl.colorBuffer);
    egl.api.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    egl.api.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                    egl.colorBuffer);
    egl.api.genRenderbuffers(1, &egl.depthBuffer);
    if (!attachDepth(egl, width, height))
        return fail("OpenGL cannot make a framebuffer of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels");
    return {};
}

// Needs the owning context current. A zero name was never generated, and skipping it also avoids
// calling an entry point that was not fetched.
void deleteFramebuffer(Egl& egl) {
    if (egl.framebuffer != 0) egl.api.deleteFramebuffers(1, &egl.framebuffer);
    if (egl.colorBuffer != 0) egl.api.deleteRenderbuffers(1, &egl.colorBuffer);
    if (egl.depthBuffer != 0) egl.api.deleteRenderbuffers(1, &egl.depthBuffer);
    egl.framebuffer = egl.colorBuffer = egl.depthBuffer = 0;
}

// Frees whatever of the context exists, leaving the thread with the context
// it had bound before, unless that was this one. The display stays.
void destroy(Egl& egl) {
    if (egl.display == EGL_NO_DISPLAY) return;
    if (egl.context != EGL_NO_CONTEXT) {
        const EGLContext previous = eglGetCurrentContext();
        // The framebuffer and renderbuffers can be deleted only with their own context bound.
        if (eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl.context))
            deleteFramebuffer(egl);
        // After a failed create the previous context may be this very one; nothing is bound then.
        // EGL puts off destroying a context while it is current, so the rebinding comes before
        // eglDestroyContext.
        const EGLContext restore = previous == egl.context ? EGL_NO_CONTEXT : previous;
        eglMakeCurrent(egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, restore);
        eglDestroyContext(egl.display, egl.context);
        egl.context = EGL_NO_CONTEXT;
    }
    egl.display = EGL_NO_DISPLAY;
}

}  // namespace

Expected<std::unique_ptr<HeadlessGlContext>> HeadlessGlContext::create(int width, int height) {
    if (width <= 0 || height <= 0)
        return fail("A picture needs a width and a height of at least 1 pixel");
    auto egl = std::make_unique<Egl>();
    Status status = openDisplay(*egl);
    // Each stage runs only if the one before succeeded, and status keeps the first error.
    if (status) status = createContext(*egl);
    if (status) status = createFramebuffer(*egl, width, height);
    if (!status) {
        // Egl has no destructor that frees its handles, so they must be released here before the
        // struct goes.
        destroy(*egl);
        return fail(status.error());
    }
    eglMakeCurrent(egl->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    // The constructor is private, which rules out std::make_unique.
    return std::unique_ptr<HeadlessGlContext>(new HeadlessGlContext(std::move(egl), width, height));
}

HeadlessGlContext::HeadlessGlContext(std::unique_ptr<Egl> egl, int width, int height)
    : egl_(std::move(egl)), width_(width), height_(height) {}

// Defined here because Egl is complete only in this file, and unique_ptr needs the full type to
// delete it.
HeadlessGlContext::~HeadlessGlContext() { destroy(*egl_); }

bool HeadlessGlContext::makeCurrent() {
    if (!eglMakeCurrent(egl_->display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl_->context)) return false;
    egl_->api.bindFramebuffer(GL_FRAMEBUFFER, egl_->framebuffer);
    // The viewport is part of the context's state, so one that drawing code sets later survives
    // further binds.
    if (!viewportSet_) {
        glViewport(0, 0, width_, height_);
        viewportSet_ = true;
    }
    return true;
}

void HeadlessGlContext::release() {
    // Asks EGL for the current display instead of using egl_, since the bound context may be
    // another object's.
    const EGLDisplay display = eglGetCurrentDisplay();
    if (display != EGL_NO_DISPLAY)
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void HeadlessGlContext::swapBuffers() {
    // glFinish acts on the current context, so it is skipped when that is not this one.
    if (eglGetCurrentContext() == egl_->context) glFinish();
}

}  // namespace velmora
