/*
 * Picks the slot for the item's kind and keeps it in content, which is null until a first pick or
 * assignment.
 */
#include "module/ui/localization/localization_storage.h"

namespace arhunt {

std::shared_ptr<ILanguage_Content> LocalizationStorage::Content()
{
    switch (languageComponentType) {
    case LanguageComponentType::Text: content = text; break;
    case LanguageComponentType::Image: content = image; break;
    case LanguageComponentType::Audio: content = audio; break;
    case LanguageComponentType::Video: content = video; break;
    }
    return content;
}

}  // namespace arhunt
