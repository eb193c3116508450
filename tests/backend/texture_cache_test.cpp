#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "gl.h"
#include "texture_cache.h"
#include "window_fixture.h"

namespace {

class TextureCacheTest : public backend_test::WindowTest {
protected:
    void Picture(const std::string& name, const backend::Pixels& pixels) {
        std::string error;
        std::filesystem::create_directories(assets.Path() / "Test");
        ASSERT_TRUE(backend::SavePng(pixels, assets.Path() / ("Test/" + name + ".png"), error)) << error;
    }
};

TEST_F(TextureCacheTest, APictureGoesInBottomRowFirst) {
    // Three rows, top to bottom red, blue, green; stored from texture row 0 (v = 0) upwards.
    Picture("rows", {2, 3, {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255, 0, 255, 0, 255}});
    backend::TextureCache cache(engine().GetResources(), engine().GetLog());
    const backend::Texture* texture = cache.Get("Test/rows", false);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 2);
    EXPECT_EQ(texture->height, 3);
    std::vector<std::uint8_t> texels(2 * 3 * 4);
    glBindTexture(GL_TEXTURE_2D, texture->id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const auto row = [&](int y) { return glm::ivec3(texels[y * 8], texels[y * 8 + 1], texels[y * 8 + 2]); };
    EXPECT_EQ(row(0), glm::ivec3(0, 255, 0));
    EXPECT_EQ(row(1), glm::ivec3(0, 0, 255));
    EXPECT_EQ(row(2), glm::ivec3(255, 0, 0));
}

TEST_F(TextureCacheTest, AReleasedPictureIsLeftOutOfThePreloadingAndComesBackWhenAskedFor) {
    const backend::Pixels white{1, 1, {255, 255, 255, 255}};
    for (const char* name : {"a", "b", "c"}) Picture(name, white);
    backend::TextureCache cache(engine().GetResources(), engine().GetLog());
    ASSERT_NE(cache.Get("Test/a", false), nullptr);
    cache.Release("Test/b");
    EXPECT_EQ(cache.PreloadSome(10), 0u);
    EXPECT_EQ(cache.Uploaded(), 2u) << "a and c";

    EXPECT_NE(cache.Get("Test/b", false), nullptr) << "drawn again, it is uploaded then";
    EXPECT_EQ(cache.Uploaded(), 3u);
    cache.Release("Test/a");
    cache.Release("Test/none");
    EXPECT_EQ(cache.Uploaded(), 2u);
    EXPECT_NE(cache.Get("Test/a", false), nullptr);
}

}  // namespace
