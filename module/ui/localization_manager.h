// Holds the current language and announces each change on the bus ("UpdateLanguage"). The layer is
// inert in this build: nothing sets the language or asks for content.
#pragma once

#include <memory>
#include <string>

#include "module/frame/manager_base.h"
#include "module/ui/localization/localization_setting.h"

namespace arhunt {

class LocalizationManager : public ManagerBase<LocalizationManager> {
public:
    std::shared_ptr<LocalizationSetting> localizationSetting = std::make_shared<LocalizationSetting>();
    LanguageType currentLanguageType = LanguageType::Chinese_Simplified;

    LanguageType CurrentLanguageType() const { return currentLanguageType; }
    // Announces the language even when it does not change.
    void CurrentLanguageType(LanguageType value);

    // Throws std::out_of_range when the bag, key or current language has no item.
    template <class T>
    std::shared_ptr<T> GetContent(const std::string& bagName, const std::string& contentKey)
    {
        LogLookup(bagName, contentKey);
        return localizationSetting->GetContent<T>(bagName, contentKey, currentLanguageType);
    }

    void UpdateLanguage();

private:
    void LogLookup(const std::string& bagName, const std::string& contentKey) const;
};

}  // namespace arhunt
