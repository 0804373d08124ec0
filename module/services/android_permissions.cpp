/*
 * Works through a permission list with a polling loop: Get handles the current entry and starts
 * Check, which waits and calls Get again. The shared index only moves forward, past granted
 * entries, until Init resets it; the loop ends once the last entry is found granted.
 */
#include "module/services/android_permissions.h"

#include "module/frame/logger.h"
#include "runtime/core/component_registry.h"
#include "runtime/device/permissions.h"

namespace arhunt {

RT_REGISTER_COMPONENT(AndroidPermissions);

void AndroidPermissions::Awake()
{
    if (!instance) {
        instance = this;
        Init();
    }
    Logger::Log("AndroidPermissions-Awake");
}

void AndroidPermissions::Init()
{
    permissionList.clear();
    index = 0;
    permissionList.push_back("android.permission.READ_EXTERNAL_STORAGE");
    permissionList.push_back("android.permission.WRITE_EXTERNAL_STORAGE");
    StartCheckPermission(0.02f);
}

bool AndroidPermissions::IsPermissioned() const
{
    for (const auto& permission : permissionList) {
        if (!rt::Permissions::IsGranted(permission)) return false;
    }
    return true;
}

void AndroidPermissions::StartCheckPermission(float time)
{
    if (!permissionList.empty()) Get(permissionList[index], time);
}

void AndroidPermissions::Get(std::string type, float time)
{
    while (rt::Permissions::IsGranted(type)) {
        // Returning here starts no new Check, which is what ends the loop; with two entries that
        // happens at index 1.
        if (index + 1 >= static_cast<int>(permissionList.size())) return;
        type = permissionList[++index];
    }
    int& made = requestsMade[type];
    if (made < kMaxRequests) {
        // A round that finds a request still pending uses up none of the kMaxRequests attempts.
        if (!rt::Permissions::RequestPending()) {
            rt::Permissions::Request(type);
            ++made;
        }
    } else if (quiet.insert(type).second) {
        // The insert succeeds only the first time, so this is logged once per permission.
        Logger::Log("AndroidPermissions: " + type + " refused " + std::to_string(made) + " times; not asked again");
    }
    StartTask(Check(std::move(type), time));
}

rt::Task<> AndroidPermissions::Check(std::string type, float time)
{
    co_await rt::WaitForSeconds{quiet.contains(type) ? kQuietInterval : time};
    Get(std::move(type), time);
}

}  // namespace arhunt
