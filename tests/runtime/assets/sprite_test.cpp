/*
 * Writes a PNG into a temporary content folder and loads it by its path without extension, once as
 * a sprite and once as a texture.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include "runtime/assets/sprite.h"
#include "runtime/core/application.h"
#include "support/temp_dir.h"

namespace {

TEST(Sprite, ImageFilesOfTheContentFolderLoadAsSpritesAndTextures)
{
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "UI");
    const std::vector<std::uint8_t> pixels(5 * 4 * 4, 200);
    // The last argument is the row stride, 5 pixels of 4 bytes. Unequal sides would reveal a
    // swapped width and height.
    ASSERT_TRUE(stbi_write_png((dir.path() / "UI/panel.png").c_str(), 5, 4, 4, pixels.data(), 5 * 4));
    rt::Application app(dir.path());

    auto sprite = rt::Resources::Load<rt::Sprite>("UI/panel");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->size, glm::vec2(5, 4));
    EXPECT_EQ(sprite->pivot, glm::vec2(0.5f));
    ASSERT_TRUE(sprite->texture);
    EXPECT_EQ(sprite->texture->pixels, pixels);
    auto texture = rt::Resources::Load<rt::Texture>("UI/panel");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->name, "panel");
    EXPECT_FALSE(rt::Resources::Load<rt::Sprite>("UI/missing"));
}

}  // namespace
