// The localization table: bag (one per window) -> content key -> language -> item. It is looked
// up by key and copied whole, never read from or written to a file.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "module/ui/localization/localization_storage.h"

namespace arhunt {

using LocalizationDataDictionary = std::map<LanguageType, CustomStorage>;
using LocalizationComponentDictionary = std::map<std::string, LocalizationDataDictionary>;
using LocalizationPanelDictionary = std::map<std::string, LocalizationComponentDictionary>;

// The framework's empty base of configuration assets.
class ConfigBase {
public:
    virtual ~ConfigBase() = default;
};

class LocalizationSetting : public ConfigBase {
public:
    const LocalizationPanelDictionary& DataBag() const { return dataBag; }
    void DataBag(const LocalizationPanelDictionary& value) { dataBag = value; }

    // Throws std::out_of_range naming what is missing when the bag, the key or the language is.
    template <class T>
    std::shared_ptr<T> GetContent(const std::string& bagName, const std::string& contentKey, LanguageType languageType)
    {
        return std::dynamic_pointer_cast<T>(Cell(bagName, contentKey, languageType).data.Content());
    }

    // The table is neither written nor read in this build (its file is LocalizationFileIO::filePath).
    static void Save() {}
    static void Load() {}

private:
    CustomStorage& Cell(const std::string& bagName, const std::string& contentKey, LanguageType languageType);

    LocalizationPanelDictionary dataBag;
};

// Names the table's file; this build neither reads nor writes it.
class LocalizationFileIO {
public:
    // The content folder's "Localization/LocalizationData.xml", of the running application.
    static std::string filePath();

    static void CreateXML() {}
    static void LoadXml() {}
};

}  // namespace arhunt
