/*
 * Checks the language setter and the content lookup of a booted localization manager, then the
 * slot choice of a storage on its own. A lookup goes from panel to key to current language and
 * ends in a storage, whose component type decides which kind of content it hands out.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "module/ui/event_manager.h"
#include "module/ui/localization_manager.h"
#include "support/boot_fixture.h"
#include "support/bus_listeners.h"

namespace {

using namespace arhunt;

class LocalizationTest : public BootFixture {
protected:
    LocalizationTest() { Boot(R"({"name": "Main", "objects": [)" + BootObject() + "]}"); }

    testing_support::BusListeners bus;

    // English gets a default storage, which serves text, and traditional Chinese an image.
    // Simplified Chinese is left out on purpose, so that a lookup can miss at the language level.
    static LocalizationPanelDictionary Table()
    {
        CustomStorage image;
        image.data.languageComponentType = LanguageComponentType::Image;
        return {{"UI_TitleWindow", {{"title", {{LanguageType::English, CustomStorage{}},
                                               {LanguageType::Chinese_Traditional, image}}}}}};
    }
};

TEST_F(LocalizationTest, SettingTheLanguageAnnouncesItEvenWhenUnchanged)
{
    int announced = 0;
    bus.Add<>("UpdateLanguage", rt::Listener<>([&] { ++announced; }));
    auto* manager = LocalizationManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->CurrentLanguageType(), LanguageType::Chinese_Simplified);
    // This repeats the current language and still counts, so two assignments give two
    // announcements.
    manager->CurrentLanguageType(LanguageType::Chinese_Simplified);
    manager->CurrentLanguageType(LanguageType::English);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(manager->CurrentLanguageType(), LanguageType::English);
}

TEST_F(LocalizationTest, ContentIsTheSlotOfItsKindInTheCurrentLanguage)
{
    auto* manager = LocalizationManager::Instance.Get();
    manager->localizationSetting->DataBag(Table());
    // Written straight to the field, which the lookup reads; the setter would also raise
    // UpdateLanguage.
    manager->currentLanguageType = LanguageType::English;
    EXPECT_TRUE(manager->GetContent<L_Text>("UI_TitleWindow", "title"));
    EXPECT_FALSE(manager->GetContent<L_Image>("UI_TitleWindow", "title")) << "a text is not an image";
    const auto lines = PlatformLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "UI_TitleWindow:title:English"), lines.end());

    manager->currentLanguageType = LanguageType::Chinese_Traditional;
    EXPECT_TRUE(manager->GetContent<L_Image>("UI_TitleWindow", "title"));

    // A lookup that misses any level fails to the caller.
    EXPECT_THROW(manager->GetContent<L_Text>("UI_OverWindow", "title"), std::out_of_range);
    EXPECT_THROW(manager->GetContent<L_Text>("UI_TitleWindow", "subtitle"), std::out_of_range);
    // Panel and key both exist here; it is the third level, the language, that misses.
    manager->currentLanguageType = LanguageType::Chinese_Simplified;
    EXPECT_THROW(manager->GetContent<L_Text>("UI_TitleWindow", "title"), std::out_of_range);
}

TEST(LocalizationStorage, AKindOutsideTheEnumerationHandsBackTheLastItem)
{
    LocalizationStorage storage;
    storage.languageComponentType = LanguageComponentType::Audio;
    const auto audio = storage.Content();
    EXPECT_TRUE(std::dynamic_pointer_cast<L_Audio>(audio));
    // The value 7 picks no slot, so Content returns what the call before it returned. The audio
    // item must therefore be fetched first.
    storage.languageComponentType = static_cast<LanguageComponentType>(7);
    EXPECT_EQ(storage.Content(), audio);
}

}  // namespace
