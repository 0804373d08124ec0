// A Java VM started inside this process, as the desktop host runs its Java host classes. A
// process can start one VM only, once: a second start fails.
#pragma once

#include <memory>
#include <string>

struct JavaVM_;

namespace rt {

class JavaVirtualMachine {
public:
    // Starts the VM with `classPath` (entries separated by ':'); null, with the reason in
    // `error`, if it cannot start.
    static std::unique_ptr<JavaVirtualMachine> Start(const std::string& classPath, std::string& error);
    // Waits for the VM's own threads and shuts it down.
    ~JavaVirtualMachine();
    JavaVirtualMachine(const JavaVirtualMachine&) = delete;
    JavaVirtualMachine& operator=(const JavaVirtualMachine&) = delete;

    JavaVM_* vm() const { return javaVm; }

private:
    explicit JavaVirtualMachine(JavaVM_* vm) : javaVm(vm) {}
    JavaVM_* javaVm;
};

}  // namespace rt
