/*
 * Stores the chosen language and announces it on the event bus; the raise carries no arguments, so
 * it does not tell listeners the new value.
 */
#include "module/ui/localization_manager.h"

#include "module/ui/event_catalogue.h"
#include "module/ui/event_manager.h"
#include "runtime/core/component_registry.h"
#include "runtime/core/platform_log.h"

namespace arhunt {

RT_REGISTER_COMPONENT(LocalizationManager);

void LocalizationManager::CurrentLanguageType(LanguageType value)
{
    // Stored before the raise, because listeners run inside UpdateLanguage.
    currentLanguageType = value;
    UpdateLanguage();
}

void LocalizationManager::UpdateLanguage() { EventManager::EventTrigger(events::UpdateLanguage); }

void LocalizationManager::LogLookup(const std::string& bagName, const std::string& contentKey) const
{
    rt::PlatformLog::Write(bagName + ":" + contentKey + ":" + std::string(LanguageTypeName(currentLanguageType)));
}

}  // namespace arhunt
