#include "module/ui/event_manager.h"

namespace arhunt {

EventManager::Table& EventManager::eventInfoDic()
{
    static Table table;
    return table;
}

EventManager::RaiseHook& EventManager::raiseHook()
{
    static RaiseHook hook;
    return hook;
}

}  // namespace arhunt
