#include "module/ui/event_manager.h"

namespace arhunt {

EventManager::Table& EventManager::eventInfoDic()
{
    static Table table;
    return table;
}

}  // namespace arhunt
