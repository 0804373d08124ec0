/*
 * Resolves bag, content key and language to one cell of the table, a map level at a time, and
 * builds the path of the table's file under the application's resource root.
 */
#include "module/ui/localization/localization_setting.h"

#include <stdexcept>

#include "runtime/core/application.h"

namespace arhunt {

// Uses find at each level, so a failed lookup adds no empty entries. The reference points into
// dataBag and must not be kept once the table is replaced.
CustomStorage& LocalizationSetting::Cell(const std::string& bagName, const std::string& contentKey,
                                         LanguageType languageType)
{
    auto bag = dataBag.find(bagName);
    if (bag == dataBag.end()) throw std::out_of_range("no localization bag \"" + bagName + "\"");
    auto key = bag->second.find(contentKey);
    if (key == bag->second.end())
        throw std::out_of_range("no localization key \"" + contentKey + "\" in bag \"" + bagName + "\"");
    auto cell = key->second.find(languageType);
    if (cell == key->second.end())
        throw std::out_of_range("no " + std::string(LanguageTypeName(languageType)) + " item for \"" + bagName + ":" +
                                contentKey + "\"");
    return cell->second;
}

std::string LocalizationFileIO::filePath()
{
    return (rt::Application::Current().resources().Root() / "Localization/LocalizationData.xml").string();
}

}  // namespace arhunt
