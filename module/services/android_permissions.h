// Asks the user, when created, for the external-storage permissions one after the other, in
// list order, and keeps checking a permission that is not granted until it is. The first
// component created does the work; a later one only logs its creation.
//
// A refused permission is asked again at most kMaxRequests times in all (no new dialog while
// one is still open); after that it is only looked at, once every kQuietInterval seconds, so
// a grant made in the system settings still lets the later permissions be asked.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/core/component.h"
#include "runtime/core/ref.h"
#include "runtime/core/task.h"

namespace arhunt {

class AndroidPermissions : public rt::Behaviour {
public:
    static constexpr int kMaxRequests = 3;
    static constexpr float kQuietInterval = 1.0f;

    static inline rt::Ref<AndroidPermissions> instance;
    int index = 0;
    std::vector<std::string> permissionList;

    void Awake() override;

    void Init();
    bool IsPermissioned() const;
    void StartCheckPermission(float time);
    void Get(std::string type, float time);

private:
    rt::Task<> Check(std::string type, float time);

    std::map<std::string, int> requestsMade;
    std::set<std::string> quiet;  // asked kMaxRequests times, now only looked at
};

}  // namespace arhunt
