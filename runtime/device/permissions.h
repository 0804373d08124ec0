// Run-time permissions: whether the user has granted a permission, and asking for one (on a
// phone the system dialog; its answer is read later with IsGranted). The backend is set by
// the host; the default is the desktop's scripted one.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace rt {

class PermissionBackend {
public:
    virtual ~PermissionBackend() = default;
    virtual bool IsGranted(const std::string& permission) = 0;
    virtual void Request(const std::string& permission) = 0;
    // True while a request's dialog has not been answered yet.
    virtual bool RequestPending() = 0;
};

// The desktop's permissions: a granted set and scripted refusals. A permission that is not
// granted is granted by a request, unless refusals are scripted for it: each of those
// requests is refused; `kAlways` refuses every request.
class ScriptedPermissions : public PermissionBackend {
public:
    static constexpr int kAlways = -1;

    void Grant(const std::string& permission);
    void Refuse(const std::string& permission, int requests);
    // How often a permission has been requested.
    int Requests(const std::string& permission) const;

    bool IsGranted(const std::string& permission) override;
    void Request(const std::string& permission) override;
    bool RequestPending() override { return false; }

private:
    std::map<std::string, bool> granted;
    std::map<std::string, int> refusals;
    std::map<std::string, int> requests;
};

class Permissions {
public:
    static bool IsGranted(const std::string& permission);
    static void Request(const std::string& permission);
    static bool RequestPending();
    // Replaces the backend; none restores a fresh scripted one. Main thread only.
    static void SetBackend(std::shared_ptr<PermissionBackend> backend);
};

}  // namespace rt
