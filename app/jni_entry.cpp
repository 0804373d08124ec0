// The library's entry points: JNI_OnLoad and the native methods of arhunt.ArHunt, each turning
// the app's call into one of the running session's and any failure into a Java exception.
#include <jni.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

#include "app/app_session.h"
#include "runtime/ar/pose.h"
#include "runtime/host/jni_host_bridge.h"

namespace {

// Set by JNI_OnLoad, which the VM calls before any native method here; Start() gives it to the
// host bridge.
JavaVM* loadedBy = nullptr;

// The running session. Calls take a reference under the lock and run outside it, so a host
// message sent from inside a host call never waits for a frame that waits for it.
std::mutex sessionLock;
// Null while no session runs. Start() sets it once the session has loaded, so no call reaches a
// half-made one.
std::shared_ptr<app::AppSession> running;

void Throw(JNIEnv* env, const char* className, const std::string& message)
{
    // The first failure wins: JNI forbids most calls, FindClass among them, while an exception is
    // pending. ThrowNew does not leave the native code either, so callers return right after
    // Throw().
    if (env->ExceptionCheck()) return;
    if (jclass type = env->FindClass(className)) env->ThrowNew(type, message.c_str());
}

// Runs `call` on the running session; a failure becomes the Java exception of its kind.
template <class Call>
void WithSession(JNIEnv* env, const char* what, Call&& call)
{
    // This reference keeps the session alive through the call, even if stop() clears `running`
    // meanwhile.
    std::shared_ptr<app::AppSession> session;
    {
        std::lock_guard guard(sessionLock);
        session = running;
    }
    if (!session) return Throw(env, "java/lang/IllegalStateException", std::string(what) + "() before start()");
    // The two specific kinds are caught before std::exception, their common base, which would
    // otherwise turn them into RuntimeException too. No std::exception may leave through the JNI
    // frames into Java.
    try {
        call(*session);
    } catch (const app::OrderError& e) {
        Throw(env, "java/lang/IllegalStateException", std::string(what) + ": " + e.what());
    } catch (const std::invalid_argument& e) {
        Throw(env, "java/lang/IllegalArgumentException", std::string(what) + ": " + e.what());
    } catch (const std::exception& e) {
        Throw(env, "java/lang/RuntimeException", std::string(what) + ": " + e.what());
    }
}

// UTF-8 through Java's own codec: JNI's modified UTF-8 would spoil characters outside the basic
// plane. False, with a Java exception pending, for a null string.
bool ToUtf8(JNIEnv* env, jstring text, const char* name, std::string& out)
{
    if (!text) {
        Throw(env, "java/lang/IllegalArgumentException", std::string(name) + " is null");
        return false;
    }
    // Calls text.getBytes("UTF-8"). U+1F600, for example, comes out as the 4 bytes of real UTF-8,
    // where modified UTF-8 would give 6, 3 for each surrogate.
    jclass stringClass = env->FindClass("java/lang/String");
    jmethodID getBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
    jstring charset = env->NewStringUTF("UTF-8");
    auto bytes = static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset));
    // After a Java exception `bytes` must not be used; the exception stays pending for the app.
    if (env->ExceptionCheck()) return false;
    const jsize length = env->GetArrayLength(bytes);
    out.resize(static_cast<std::size_t>(length));
    env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(out.data()));
    env->DeleteLocalRef(bytes);
    env->DeleteLocalRef(charset);
    env->DeleteLocalRef(stringClass);
    return true;
}

// Starts a session on the calling (the app's) thread, writing its trace to `traceFile` if given.
void Start(JNIEnv* env, jstring filesDir, jint width, jint height, std::string traceFile)
{
    std::string folder;
    if (!ToUtf8(env, filesDir, "start: filesDir", folder)) return;
    {
        // The lock is released before the session is made. Its constructor waits for the scene to
        // load on the loop thread, and a host call from there that comes back into this library
        // needs the lock. If two starts pass this test together, AppSession refuses the second
        // with an OrderError.
        std::lock_guard guard(sessionLock);
        if (running) return Throw(env, "java/lang/IllegalStateException", "start() while the module runs; stop() it first");
    }
    try {
        // Made on the app's thread, so the bridge finds the host classes through its class loader.
        auto bridge = std::make_shared<rt::JniHostBridge>(loadedBy);
        auto session = std::make_shared<app::AppSession>(
            app::SessionSettings{folder, width, height, rt::AudioBackend::OpenAL, std::move(traceFile)}, std::move(bridge));
        std::lock_guard guard(sessionLock);
        running = std::move(session);
    } catch (const app::OrderError& e) {
        Throw(env, "java/lang/IllegalStateException", std::string("start: ") + e.what());
    } catch (const std::invalid_argument& e) {
        Throw(env, "java/lang/IllegalArgumentException", std::string("start: ") + e.what());
    } catch (const std::exception& e) {
        Throw(env, "java/lang/RuntimeException", std::string("start: ") + e.what());
    }
}

}  // namespace

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*)
{
    loadedBy = vm;
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNI_OnUnload(JavaVM*, void*)
{
    // Taken out under the lock but ended outside it: dropping the last reference stops the session
    // and joins its loop, which may be in a host call that needs the lock. The VM pointer is
    // cleared after that, as the session's bridge was made with it.
    std::shared_ptr<app::AppSession> left;
    {
        std::lock_guard guard(sessionLock);
        left = std::move(running);
    }
    left.reset();
    loadedBy = nullptr;
}

JNIEXPORT void JNICALL Java_arhunt_ArHunt_start(JNIEnv* env, jclass, jstring filesDir, jint width, jint height)
{
    // An empty trace path means a session without a trace.
    Start(env, filesDir, width, height, {});
}

JNIEXPORT void JNICALL Java_arhunt_ArHunt_startTraced(JNIEnv* env, jclass, jstring filesDir, jint width, jint height,
                                                      jstring traceFile)
{
    std::string file;
    if (!ToUtf8(env, traceFile, "startTraced: traceFile", file)) return;
    // Refused here, because the session would take an empty path as "no trace" and run without one
    // unnoticed.
    if (file.empty()) return Throw(env, "java/lang/IllegalArgumentException", "startTraced: traceFile is empty");
    Start(env, filesDir, width, height, std::move(file));
}

JNIEXPORT void JNICALL Java_arhunt_ArHunt_screenshot(JNIEnv* env, jclass, jstring file)
{
    std::string name;
    // Strings are converted before the session is looked up, so a null one is reported as such
    // even when nothing runs.
    if (!ToUtf8(env, file, "screenshot: file", name)) return;
    WithSession(env, "screenshot", [&](app::AppSession& session) { session.Screenshot(name); });
}

JNIEXPORT void JNICALL Java_arhunt_ArHunt_surfaceChanged(JNIEnv* env, jclass, jint width, jint height)
{
    WithSession(env, "surfaceChanged", [&](app::AppSession& session) { session.SurfaceChanged(width, height); });
}

JNIEXPORT void JNICALL Java_arhunt_ArHunt_frame(JNIEnv* env, jclass, jlong nanos)
{
    WithSession(env, "frame", [&](app::AppSession& session) { session.Frame(nanos); });
}

JNIEXPORT void JNICALL Java_arhunt_ArHunt_sendMessage(JNIEnv* env, jclass, jstring name, jstring value)
{
    std::string method, argument;
    // The || stops at the first failure, so the second conversion never runs with an exception
    // pending.
    if (!ToUtf8(env, name, "sendMessage: name", method) || !ToUtf8(env, value, "sendMessage: value", argument)) return;
    WithSession(env, "sendMessage", [&](app::AppSession& session) { session.SendMessage(method, argument); });
}

JNIEXPORT void JNICALL Java_arhunt_ArHunt_cameraFrame(JNIEnv* env, jclass, jbyteArray yuv, jint width, jint height,
                                                      jint rowStride, jlong)
{
    if (!yuv) return Throw(env, "java/lang/IllegalArgumentException", "cameraFrame: the buffer is null");
    WithSession(env, "cameraFrame", [&](app::AppSession& session) {
        const jsize length = env->GetArrayLength(yuv);
        // The VM may lend its own array or a copy, so the bytes are released on both ways out,
        // also when the session refuses the frame. CameraFrame() has copied what it needs by the
        // time it returns. JNI_ABORT skips copying back, as nothing was changed.
        jbyte* bytes = env->GetByteArrayElements(yuv, nullptr);
        try {
            session.CameraFrame({reinterpret_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(length)}, width,
                                height, rowStride);
        } catch (...) {
            env->ReleaseByteArrayElements(yuv, bytes, JNI_ABORT);
            throw;
        }
        env->ReleaseByteArrayElements(yuv, bytes, JNI_ABORT);
    });
}

JNIEXPORT void JNICALL Java_arhunt_ArHunt_devicePose(JNIEnv* env, jclass, jfloat x, jfloat y, jfloat z, jfloat qx,
                                                     jfloat qy, jfloat qz, jfloat qw)
{
    // Java passes the quaternion as x, y, z, w, while the initializer here puts w first.
    WithSession(env, "devicePose", [&](app::AppSession& session) { session.DevicePose({{x, y, z}, {qw, qx, qy, qz}}); });
}

JNIEXPORT void JNICALL Java_arhunt_ArHunt_touch(JNIEnv* env, jclass, jint action, jint pointerId, jfloat x, jfloat y)
{
    WithSession(env, "touch", [&](app::AppSession& session) {
        // The cast lets any int through; the session's Touch() refuses values outside the enum.
        session.Touch(static_cast<app::TouchAction>(action), pointerId, x, y);
    });
}

JNIEXPORT void JNICALL Java_arhunt_ArHunt_pause(JNIEnv* env, jclass)
{
    WithSession(env, "pause", [](app::AppSession& session) { session.Pause(); });
}

JNIEXPORT void JNICALL Java_arhunt_ArHunt_resume(JNIEnv* env, jclass)
{
    WithSession(env, "resume", [](app::AppSession& session) { session.Resume(); });
}

JNIEXPORT void JNICALL Java_arhunt_ArHunt_stop(JNIEnv* env, jclass)
{
    std::shared_ptr<app::AppSession> session;
    {
        // Copied, not moved out: if Stop() throws because it was called from the loop's thread,
        // the session stays registered and running. Stop() itself runs without the lock, since the
        // tick it waits for may call back into this library.
        std::lock_guard guard(sessionLock);
        session = running;
    }
    if (!session) return Throw(env, "java/lang/IllegalStateException", "stop() before start()");
    try {
        session->Stop();
    } catch (const app::OrderError& e) {
        return Throw(env, "java/lang/IllegalStateException", std::string("stop: ") + e.what());
    }
    std::lock_guard guard(sessionLock);
    // Another thread may have stopped this session and started a new one by now; the comparison
    // keeps that one registered.
    if (running == session) running.reset();
}

}  // extern "C"
