// The languages and item kinds of the localization table.
#pragma once

#include <cstdint>
#include <string_view>

namespace arhunt {

enum class LanguageType : std::int32_t { Chinese_Simplified = 0, Chinese_Traditional = 1, English = 2 };

enum class LanguageComponentType : std::int32_t { Text = 0, Image = 1, Audio = 2, Video = 3 };

// The enumerator's own name ("English"); "unknown language" for a value outside the enumeration.
std::string_view LanguageTypeName(LanguageType type);

}  // namespace arhunt
