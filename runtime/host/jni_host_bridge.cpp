/*
 * Carries host calls into Java through JNI and takes messages from Java back to the application.
 * Call attaches the thread, opens a local reference frame, finds the class, gets the instance if
 * one is needed, looks the method up by a descriptor built from the call, converts the arguments
 * and invokes it. Java exceptions are cleared and turned into error text by Failed after a step,
 * because most JNI functions must not be called while one is pending. The class loader captured by
 * the constructor is shared by later lookups, and ReceiveMessages binds the Java side's Send to
 * SendMessage.
 */
#include "runtime/host/jni_host_bridge.h"

#include <jni.h>

#include <algorithm>
#include <string_view>
#include <optional>

#include "runtime/core/application.h"
#include "runtime/core/platform_log.h"

namespace rt {
namespace {

// The JNIEnv of this thread for the length of one call; attaches the thread if the VM does not
// know it, and detaches it again at the end.
class ThreadEnv {
public:
    // `env` ends up null if the thread cannot be attached, so users check get() first. Declare
    // this before a LocalFrame: destruction runs in reverse, and the frame must be popped while
    // the thread is still attached.
    explicit ThreadEnv(JavaVM* vm) : vm(vm)
    {
        if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_EDETACHED) {
            // Only an attachment made here is undone. A thread that came from Java, or that an
            // outer ThreadEnv attached, must stay attached after this call.
            if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) attached = true;
            else env = nullptr;
        }
    }
    ~ThreadEnv()
    {
        if (attached) vm->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    JNIEnv* get() const { return env; }

private:
    JavaVM* vm;
    JNIEnv* env = nullptr;
    bool attached = false;
};

// A local reference frame: references made inside are released when it ends.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : env(env), pushed(env->PushLocalFrame(capacity) == JNI_OK)
    {
        // A failed push leaves an OutOfMemoryError pending, which would get in the way of the next
        // JNI calls.
        if (!pushed) env->ExceptionClear();
    }
    ~LocalFrame()
    {
        // On a thread that stays attached, local references would otherwise pile up until it
        // returns to Java or detaches.
        if (pushed) env->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool ok() const { return pushed; }

private:
    JNIEnv* env;
    bool pushed;
};

// UTF-8 text to a Java string, converted by Java's own UTF-8 decoder (JNI's NewStringUTF reads
// modified UTF-8, which differs outside the basic plane and for NUL).
jstring ToJava(JNIEnv* env, const std::string& text)
{
    // The bytes go over unchanged: U+1F600 is four bytes here but would be six in modified UTF-8.
    // A null result usually leaves Java's exception pending for the caller to collect with Failed.
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
    if (!bytes) return nullptr;
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<const jbyte*>(text.data()));
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jmethodID make = env->GetMethodID(stringClass, "<init>", "([BLjava/lang/String;)V");
    jstring charset = env->NewStringUTF("UTF-8");
    if (!make || !charset) return nullptr;
    return static_cast<jstring>(env->NewObject(stringClass, make, bytes, charset));
}

// A Java string as UTF-8, by Java's own encoder; none if Java failed.
std::optional<std::string> FromJava(JNIEnv* env, jstring text)
{
    // `text` must not be null; callers test for that first.
    jclass stringClass = env->GetObjectClass(text);
    jmethodID getBytes = env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B");
    jstring charset = getBytes ? env->NewStringUTF("UTF-8") : nullptr;
    auto bytes = charset ? static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset)) : nullptr;
    // The exception is left pending on purpose: Call reports it through Failed, and SendMessage
    // lets it go back to Java.
    if (!bytes || env->ExceptionCheck()) return std::nullopt;
    std::string out(static_cast<std::size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(out.size()), reinterpret_cast<jbyte*>(out.data()));
    return out;
}

// If a Java exception is pending: clears it, puts `step` and the exception's text into
// `error` and returns true.
bool Failed(JNIEnv* env, const std::string& step, std::string& error)
{
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown) return false;
    // Cleared before anything else, since the lookups below are not allowed with an exception
    // pending. `thrown` remains a valid reference afterwards.
    env->ExceptionClear();
    // Set before the exception is described, so the step is still reported if toString or the
    // conversion fails.
    error = step;
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID toString = throwable ? env->GetMethodID(throwable, "toString", "()Ljava/lang/String;") : nullptr;
    auto text = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    if (text && !env->ExceptionCheck()) {
        if (auto described = FromJava(env, text)) error += ": " + *described;
    }
    // Drops an exception raised while describing the first one.
    env->ExceptionClear();
    return true;
}

std::string Slashed(std::string name)
{
    std::replace(name.begin(), name.end(), '.', '/');
    return name;
}

// The JNI descriptor of a Java type as declared: "int", "java.lang.String[]", "a.b.C$Inner".
std::string TypeDescriptor(std::string_view type)
{
    // Strips one array level per call: "java.lang.String[]" becomes "[Ljava/lang/String;" and
    // "int[][]" becomes "[[I".
    if (type.ends_with("[]")) return "[" + TypeDescriptor(type.substr(0, type.size() - 2));
    // "int" is the one primitive handled; other names are taken as classes.
    if (type == "int") return "I";
    return "L" + Slashed(std::string(type)) + ";";
}

// The order of parameters must match the argument array built in Call: plain strings, then typed
// values. One string, an int and a String[] with an Int result give
// "(Ljava/lang/String;I[Ljava/lang/String;)I".
std::string Descriptor(const HostCall& call)
{
    std::string descriptor = "(";
    for (std::size_t i = 0; i < call.args.size(); ++i) descriptor += "Ljava/lang/String;";
    for (const HostValue& value : call.values) descriptor += TypeDescriptor(value.type);
    descriptor += ")";
    // In JNI a constructor has a void descriptor, so `result` is not looked at.
    if (call.kind == HostCallKind::Construct) return descriptor + "V";
    switch (call.result) {
    case HostResultKind::Void: return descriptor + "V";
    case HostResultKind::String: return descriptor + "Ljava/lang/String;";
    case HostResultKind::Int: return descriptor + "I";
    }
    return descriptor;
}

jclass FindHostClass(JNIEnv* env, jobject loader, const std::string& name)
{
    // FindClass wants slashes, loadClass below wants the dotted name. The loader is preferred
    // because on a thread attached from native code FindClass searches only the system loader,
    // which on Android does not know the application's classes.
    if (!loader) return env->FindClass(Slashed(name).c_str());
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jmethodID loadClass =
        loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
    jstring javaName = loadClass ? ToJava(env, name) : nullptr;
    // Null can come with an exception pending, so callers run Failed before they test the class.
    if (!javaName) return nullptr;
    return static_cast<jclass>(env->CallObjectMethod(loader, loadClass, javaName));
}

// The object in a public static field, found by reflection so its declared type need not be
// known; null, with the reason in `error`, if it is missing or null.
jobject StaticFieldValue(JNIEnv* env, jobject loader, const HostValue& value, std::string& error)
{
    const std::string where = value.text + "." + value.field;
    jclass owner = FindHostClass(env, loader, value.text);
    if (Failed(env, "class " + value.text, error) || !owner) {
        // Covers a null class that came without an exception.
        if (error.empty()) error = "class " + value.text + " not found";
        return nullptr;
    }
    jclass classClass = env->FindClass("java/lang/Class");
    // Class.getField finds public fields only, inherited ones included, and throws if there is
    // none.
    jmethodID getField = env->GetMethodID(classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    jstring name = getField ? ToJava(env, value.field) : nullptr;
    jobject field = name ? env->CallObjectMethod(owner, getField, name) : nullptr;
    if (Failed(env, where, error) || !field) return nullptr;
    jclass fieldClass = env->FindClass("java/lang/reflect/Field");
    jmethodID get = env->GetMethodID(fieldClass, "get", "(Ljava/lang/Object;)Ljava/lang/Object;");
    // Field.get ignores its object for a static field, so null is passed.
    jobject object = get ? env->CallObjectMethod(field, get, nullptr) : nullptr;
    if (Failed(env, where, error)) return nullptr;
    // A null field is an error here; a null argument is asked for with Kind::Null instead.
    if (!object) error = where + " is null";
    return object;
}

// One typed argument as a JNI value; false, with the reason in `error`, if Java failed.
bool ToJava(JNIEnv* env, jobject loader, const HostValue& value, jvalue& out, std::string& error)
{
    // `out` is a union: the member set here must agree with the descriptor made from `value.type`,
    // as JNI does not check it.
    switch (value.kind) {
    case HostValue::Kind::Int: out.i = value.number; return true;
    // The null's type matters only in the descriptor, where it picks the overload.
    case HostValue::Kind::Null: out.l = nullptr; return true;
    case HostValue::Kind::String: out.l = ToJava(env, value.text); break;
    // Returns directly because StaticFieldValue has already cleared the exception and written the
    // reason.
    case HostValue::Kind::StaticField: out.l = StaticFieldValue(env, loader, value, error); return out.l != nullptr;
    case HostValue::Kind::StringArray: {
        jclass stringClass = env->FindClass("java/lang/String");
        auto array = stringClass ? env->NewObjectArray(static_cast<jsize>(value.texts.size()), stringClass, nullptr)
                                 : nullptr;
        for (std::size_t i = 0; array && i < value.texts.size(); ++i) {
            jstring text = ToJava(env, value.texts[i]);
            // Dropping the array ends the loop and makes the result null; the pending exception is
            // then picked up below.
            if (!text) array = nullptr;
            else env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        }
        out.l = array;
        break;
    }
    }
    // Failed runs first so that a pending exception is cleared even when `out.l` is null. Without
    // an exception `error` may stay empty, and Call then names the argument's position.
    return !Failed(env, "a " + value.type + " argument", error) && out.l;
}

// Runs on whichever Java thread called Send. It does not run the receiver itself but passes the
// three texts to the application through PostHostMessage.
void JNICALL SendMessage(JNIEnv* env, jclass, jstring object, jstring method, jstring argument)
{
    // A null from Java becomes empty text, while a failed conversion stays distinct as no value.
    auto text = [env](jstring value) { return value ? FromJava(env, value) : std::optional<std::string>(""); };
    const auto objectName = text(object), methodName = text(method), argumentText = text(argument);
    if (!objectName || !methodName || !argumentText) return;  // Java's own exception goes back to the caller
    // Java may send before an application exists or after it has gone; such a message is logged
    // and dropped.
    Application* app = Application::TryCurrent();
    if (!app) {
        PlatformLog::Write("host message " + *methodName + " dropped: no application is running");
        return;
    }
    app->PostHostMessage(*objectName, *methodName, *argumentText);
}

}  // namespace

// Takes the context class loader of the constructing thread, so construct the bridge on a thread
// whose loader can see the host classes. Threads attached later may not have such a loader.
JniHostBridge::JniHostBridge(JavaVM_* javaVm) : vm(javaVm)
{
    ThreadEnv thread(vm);
    JNIEnv* env = thread.get();
    if (!env) return;
    LocalFrame frame(env, 8);
    if (!frame.ok()) return;
    jclass threadClass = env->FindClass("java/lang/Thread");
    jmethodID currentThread =
        threadClass ? env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;") : nullptr;
    jmethodID contextLoader =
        threadClass ? env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jobject current = currentThread ? env->CallStaticObjectMethod(threadClass, currentThread) : nullptr;
    jobject loader = current && contextLoader ? env->CallObjectMethod(current, contextLoader) : nullptr;
    // A global reference is needed because a local one ends with the frame and is valid on this
    // thread only.
    if (loader) classLoader = env->NewGlobalRef(loader);
    // Failure is not reported: with no loader stored, FindHostClass uses FindClass.
    env->ExceptionClear();
}

JniHostBridge::~JniHostBridge()
{
    if (!classLoader) return;
    // The last owner may let go on a thread Java does not know, so this attaches too.
    ThreadEnv thread(vm);
    if (JNIEnv* env = thread.get()) env->DeleteGlobalRef(static_cast<jobject>(classLoader));
}

// `ok` stays false until the very end, so an early return is a failure; read `text` and `number`
// only when `ok` is true.
HostResult JniHostBridge::Call(const HostCall& call)
{
    HostResult result;
    ThreadEnv thread(vm);
    JNIEnv* env = thread.get();
    if (!env) {
        result.error = "this thread cannot attach to the Java VM";
        return result;
    }
    LocalFrame frame(env, static_cast<jint>(24 + call.args.size() + 4 * call.values.size()));
    if (!frame.ok()) {
        result.error = "out of Java local references";
        return result;
    }

    const auto loader = static_cast<jobject>(classLoader);
    jclass hostClass = FindHostClass(env, loader, call.className);
    if (Failed(env, "class " + call.className, result.error) || !hostClass) {
        if (result.error.empty()) result.error = "class " + call.className + " not found";
        return result;
    }
    jobject instance = nullptr;
    if (call.kind == HostCallKind::Instance) {
        // For class "a.b.Host" this is "()La/b/Host;". JNI matches the return type exactly, so
        // GetInstance must be declared to return the class itself, not a base class or interface.
        const std::string instanceType = "()L" + Slashed(call.className) + ";";
        jmethodID getInstance = env->GetStaticMethodID(hostClass, "GetInstance", instanceType.c_str());
        // A missing method raises an exception, so this check also keeps a null method ID from
        // being called.
        if (Failed(env, call.className + ".GetInstance" + instanceType, result.error)) return result;
        instance = env->CallStaticObjectMethod(hostClass, getInstance);
        if (Failed(env, call.className + ".GetInstance()", result.error)) return result;
        if (!instance) {
            result.error = call.className + ".GetInstance() returned null";
            return result;
        }
    }
    const std::string descriptor = Descriptor(call);
    // "<init>" is JNI's name for a constructor, which is looked up like an instance method.
    const std::string name = call.kind == HostCallKind::Construct ? "<init>" : call.method;
    jmethodID method = call.kind == HostCallKind::Static ? env->GetStaticMethodID(hostClass, name.c_str(), descriptor.c_str())
                                                         : env->GetMethodID(hostClass, name.c_str(), descriptor.c_str());
    if (Failed(env, call.className + "." + name + descriptor, result.error)) return result;

    // Filled in descriptor order. With two strings and one typed value, the typed value goes to
    // index 2 and errors call it argument 3.
    std::vector<jvalue> args(call.args.size() + call.values.size());
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        args[i].l = ToJava(env, call.args[i]);
        // Checked per argument, so the message names the one that failed and the next conversion
        // starts with no exception pending.
        if (Failed(env, "argument " + std::to_string(i + 1), result.error)) return result;
    }
    for (std::size_t i = 0; i < call.values.size(); ++i) {
        if (!ToJava(env, loader, call.values[i], args[call.args.size() + i], result.error)) {
            if (result.error.empty()) result.error = "argument " + std::to_string(call.args.size() + i + 1);
            return result;
        }
    }
    if (call.kind == HostCallKind::Construct) {
        // The new object's reference is released with the frame; the call only reports whether
        // construction succeeded.
        env->NewObjectA(hostClass, method, args.data());
        if (Failed(env, "new " + call.className, result.error)) return result;
        result.ok = true;
        return result;
    }
    const std::string where = call.className + "." + call.method;
    switch (call.result) {
    case HostResultKind::Void:
        // A null `instance` means a static call here: a null from GetInstance was refused above
        // and constructors have already returned.
        if (instance) env->CallVoidMethodA(instance, method, args.data());
        else env->CallStaticVoidMethodA(hostClass, method, args.data());
        if (Failed(env, where, result.error)) return result;
        break;
    case HostResultKind::Int:
        // When Java throws, the number stored is meaningless until the check below has passed.
        result.number = instance ? env->CallIntMethodA(instance, method, args.data())
                                 : env->CallStaticIntMethodA(hostClass, method, args.data());
        if (Failed(env, where, result.error)) return result;
        break;
    case HostResultKind::String: {
        auto text = static_cast<jstring>(instance ? env->CallObjectMethodA(instance, method, args.data())
                                                  : env->CallStaticObjectMethodA(hostClass, method, args.data()));
        if (Failed(env, where, result.error)) return result;
        // A null String counts as a failure, so a caller can tell it from an empty one.
        if (!text) {
            result.error = where + " returned null";
            return result;
        }
        // Copied into a C++ string here because the Java reference ends with the frame.
        auto converted = FromJava(env, text);
        if (Failed(env, where + " result", result.error) || !converted) return result;
        result.text = std::move(*converted);
        break;
    }
    }
    result.ok = true;
    return result;
}

// The class must declare a static native Send taking three Strings and returning void. Once it is
// bound, Java's calls to it arrive in SendMessage.
bool JniHostBridge::ReceiveMessages(std::string_view className, std::string& error)
{
    ThreadEnv thread(vm);
    JNIEnv* env = thread.get();
    if (!env) {
        error = "this thread cannot attach to the Java VM";
        return false;
    }
    LocalFrame frame(env, 8);
    const std::string name(className);
    jclass receiver = FindHostClass(env, static_cast<jobject>(classLoader), name);
    if (Failed(env, "class " + name, error) || !receiver) {
        if (error.empty()) error = "class " + name + " not found";
        return false;
    }
    // Some jni.h versions declare these fields as plain char*, so writable arrays are used in
    // place of literals.
    char methodName[] = "Send";
    char signature[] = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";
    const JNINativeMethod natives[] = {{methodName, signature, reinterpret_cast<void*>(&SendMessage)}};
    env->RegisterNatives(receiver, natives, 1);
    // RegisterNatives throws NoSuchMethodError if the class has no matching native method, and
    // Failed turns that into the reason in `error`.
    return !Failed(env, name + ".Send" + signature, error);
}

}  // namespace rt
