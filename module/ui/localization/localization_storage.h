// One localized item of the table: a slot per item kind, of which the kind field picks one. The
// item kinds carry no data: the module's texts come from the event servers in their own language.
#pragma once

#include <memory>

#include "module/ui/localization/language_type.h"

namespace arhunt {

class ILanguage_Content {
public:
    virtual ~ILanguage_Content() = default;
};

class L_Text : public ILanguage_Content {};
class L_Image : public ILanguage_Content {};
class L_Audio : public ILanguage_Content {};
class L_Video : public ILanguage_Content {};

struct LocalizationStorage {
    LanguageComponentType languageComponentType = LanguageComponentType::Text;
    std::shared_ptr<L_Text> text = std::make_shared<L_Text>();
    std::shared_ptr<L_Image> image = std::make_shared<L_Image>();
    std::shared_ptr<L_Audio> audio = std::make_shared<L_Audio>();
    std::shared_ptr<L_Video> video = std::make_shared<L_Video>();
    std::shared_ptr<ILanguage_Content> content;

    // Picks the slot of languageComponentType and remembers it; any other kind value hands back
    // the item last picked.
    std::shared_ptr<ILanguage_Content> Content();
};

// The storage box of one table cell.
struct CustomStorage {
    LocalizationStorage data;
};

}  // namespace arhunt
