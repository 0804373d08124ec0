/*
 * Subscribes a window to language changes and routes its Close through the UI manager, which finds
 * the entry by the window's dynamic type.
 */
#include "module/ui/ui_panel_base.h"

#include "module/ui/event_catalogue.h"
#include "module/ui/event_manager.h"
#include "module/ui/ui_manager.h"

namespace arhunt {

void UIPanelBase::RegisterEventListener()
{
    listeners.Add(EventManager::AddEventListener(events::UpdateLanguage, rt::Bind(this, &UIPanelBase::OnUpdateLanguage)));
}

void UIPanelBase::Close()
{
    if (UIManager* manager = UIManager::Instance.Get()) manager->Close(Type());
}

}  // namespace arhunt
