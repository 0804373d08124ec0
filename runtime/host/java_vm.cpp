#include "runtime/host/java_vm.h"

#include <jni.h>

#include <atomic>

// The VM keeps its own allocations until the process ends; leak checks leave them out.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjava.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace rt {
namespace {

std::atomic<bool> started{false};

}  // namespace

std::unique_ptr<JavaVirtualMachine> JavaVirtualMachine::Start(const std::string& classPath, std::string& error)
{
    if (started.exchange(true)) {
        error = "a Java VM was already started in this process";
        return nullptr;
    }
    std::string classPathOption = "-Djava.class.path=" + classPath;
    // Interrupt and termination signals stay the process's, not the VM's shutdown hooks.
    std::string reduceSignals = "-Xrs";
    JavaVMOption options[] = {{classPathOption.data(), nullptr}, {reduceSignals.data(), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = 2;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (const jint status = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args); status != JNI_OK) {
        error = "the Java VM did not start (JNI error " + std::to_string(status) + ")";
        return nullptr;
    }
    return std::unique_ptr<JavaVirtualMachine>(new JavaVirtualMachine(vm));
}

JavaVirtualMachine::~JavaVirtualMachine() { javaVm->DestroyJavaVM(); }

}  // namespace rt
