// The session controller, which drives the event from the scene's start until the module is
// left. Here: the usage beacon, which reports each counted user action with one GET, fire
// and forget.
#pragma once

#include <string>

#include "module/frame/singletons.h"
#include "runtime/core/task.h"

namespace arhunt {

class MainSceneLogic : public SingletonMono<MainSceneLogic> {
public:
    // Reports action `tea` with label `tel`, value `tev` and category `tec` (empty strings for
    // empty parts) to the tracking host, with the session's user and device ids.
    void GetData(const std::string& tea, const std::string& tel, const std::string& tev, const std::string& tec);
    // Sends a plain GET to `url` as a task of the controller; nothing waits for the answer.
    void Get(const std::string& url);

private:
    rt::Task<> Report(std::string url);
};

}  // namespace arhunt
