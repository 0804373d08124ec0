/*
 * Spells out a language for messages; a number cast from outside the enumeration, such as 3, falls
 * past the switch.
 */
#include "module/ui/localization/language_type.h"

namespace arhunt {

std::string_view LanguageTypeName(LanguageType type)
{
    switch (type) {
    case LanguageType::Chinese_Simplified: return "Chinese_Simplified";
    case LanguageType::Chinese_Traditional: return "Chinese_Traditional";
    case LanguageType::English: return "English";
    }
    return "unknown language";
}

}  // namespace arhunt
