/*
 * Forwards the static permission calls to one replaceable backend, which is a scripted one until
 * the host sets another. The scripted backend answers a request at once: it counts the request,
 * uses up a scripted refusal if one is left, and otherwise grants. Callers request first and then
 * read the outcome with IsGranted.
 */
#include "runtime/device/permissions.h"

namespace rt {
namespace {

std::shared_ptr<PermissionBackend>& Current()
{
    static std::shared_ptr<PermissionBackend> backend = std::make_shared<ScriptedPermissions>();
    return backend;
}

}  // namespace

void ScriptedPermissions::Grant(const std::string& permission) { granted[permission] = true; }


void ScriptedPermissions::Refuse(const std::string& permission, int requestCount)
{
    // Also withdraws an earlier grant.
    granted[permission] = false;
    refusals[permission] = requestCount;
}

int ScriptedPermissions::Requests(const std::string& permission) const
{
    const auto found = requests.find(permission);
    // Looks up with find, as operator[] would add an entry and cannot be used on a const map.
    return found == requests.end() ? 0 : found->second;
}

bool ScriptedPermissions::IsGranted(const std::string& permission)
{
    const auto found = granted.find(permission);
    return found != granted.end() && found->second;
}

void ScriptedPermissions::Request(const std::string& permission)
{
    ++requests[permission];
    // A permission without a script gets a new entry of 0 and is granted below. After Refuse(p,
    // 2), two requests lower the count to 1 and then 0, and the third grants.
    int& left = refusals[permission];
    if (left == kAlways) return;
    if (left > 0) {
        --left;
        return;
    }
    granted[permission] = true;
}

bool Permissions::IsGranted(const std::string& permission) { return Current()->IsGranted(permission); }

void Permissions::Request(const std::string& permission) { Current()->Request(permission); }

bool Permissions::RequestPending() { return Current()->RequestPending(); }

void Permissions::SetBackend(std::shared_ptr<PermissionBackend> backend)
{
    // A fresh scripted backend starts without the earlier grants, refusals and counts.
    Current() = backend ? std::move(backend) : std::make_shared<ScriptedPermissions>();
}

}  // namespace rt
