/*
 * Both accessors go through CurrentBus, which asks the running application for its Bus service on
 * each call.
 */
#include "module/ui/event_manager.h"

#include "runtime/core/application.h"

namespace arhunt {

EventManager::Bus& EventManager::CurrentBus() { return rt::Application::Current().Service<Bus>(); }

EventManager::Table& EventManager::eventInfoDic() { return CurrentBus().table; }

EventManager::RaiseHook& EventManager::raiseHook() { return CurrentBus().hook; }

}  // namespace arhunt
