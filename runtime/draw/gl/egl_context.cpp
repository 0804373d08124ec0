/*
 * Opens OpenGL ES 3 contexts without a window or surface. Open takes the process's surfaceless
 * display, initialises it, checks that a context can be current without a surface, then chooses a
 * configuration, creates the context and makes it current on the calling thread. A failing step
 * returns null with a reason and leaves the display initialised, since other contexts may be using
 * it. Opening and destroying hold one lock; MakeCurrent does not take it.
 */
#include "runtime/draw/gl/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <mutex>

namespace rt {
namespace {

// Every headless context shares the one surfaceless display of the process. It stays
// initialised once opened: terminating it unloads the driver, and a later context would pay
// for loading it again.
std::mutex displayLock;

// Matches whole names in a space-separated list. "EGL_KHR_surfaceless" is not found in
// "EGL_KHR_surfaceless_context", because the next character is an underscore; the search then goes
// on one character further. A null list, which a failed query gives, has no extensions.
bool HasExtension(const char* list, const char* name)
{
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    return false;
}

EGLDisplay SurfacelessDisplay(std::string& error)
{
    // Client extensions can be asked for without a display, so this works before one exists.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
        return EGL_NO_DISPLAY;
    }
    // An extension function has to be looked up at run time, and only after its extension was
    // found.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL has no eglGetPlatformDisplayEXT";
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) error = "no surfaceless EGL display";
    return display;
}

}  // namespace

std::unique_ptr<EglHeadlessContext> EglHeadlessContext::Open(std::string& error)
{
    std::lock_guard hold(displayLock);
    EGLDisplay display = SurfacelessDisplay(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    // Initialising a display again is allowed and has no further effect, so each Open can do it.
    if (!eglInitialize(display, nullptr, nullptr)) {
        error = "eglInitialize failed (error " + std::to_string(eglGetError()) + ")";
        return nullptr;
    }
    auto fail = [&](std::string why) -> std::unique_ptr<EglHeadlessContext> {
        error = std::move(why) + " (error " + std::to_string(eglGetError()) + ")";
        return nullptr;
    };
    // The context is made current with EGL_NO_SURFACE below, which needs this extension.
    if (!HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context"))
        return fail("EGL cannot make a context current without a surface");
    // The bound API is a setting of the calling thread and decides which kind of context
    // eglCreateContext makes, so it comes before that call.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("EGL has no OpenGL ES");

    // The surface type is named because EGL otherwise looks for configurations that support
    // windows. No pbuffer is created.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count is checked too.
    if (!eglChooseConfig(display, configAttributes, &config, 1, &configs) || configs < 1)
        return fail("no EGL configuration for OpenGL ES 3");
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) return fail("no OpenGL ES 3 context");
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        // No object owns the context yet, so it is destroyed by hand.
        eglDestroyContext(display, context);
        return fail("cannot make the OpenGL ES context current");
    }
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<EglHeadlessContext>(new EglHeadlessContext(display, context));
}

EglHeadlessContext::~EglHeadlessContext()
{
    std::lock_guard hold(displayLock);
    // EGL keeps a destroyed context alive while it is current, so it is released first. This
    // reaches only the calling thread, so destroy the object on the thread where it is current.
    // Afterwards that thread has no current context, and another one needs its MakeCurrent again.
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display, context);
}

// Needed when a thread switches between contexts or takes one over. A context can be current on
// only one thread at a time, so the other thread must have released it.
void EglHeadlessContext::MakeCurrent() { eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context); }

}  // namespace rt
