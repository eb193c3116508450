#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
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

// A 24-bit BMP of `rows` (top to bottom, one colour each), `width` pixels wide: decoded as
// BGR, it takes the cache's converted path where a PNG of RGBA bytes does not.
std::string Bmp(int width, const std::vector<glm::ivec3>& rows) {
    const int stride = (width * 3 + 3) / 4 * 4;
    const auto height = static_cast<int>(rows.size());
    std::string pixels;
    for (int y = height - 1; y >= 0; --y) {  // stored bottom row first
        std::string row;
        for (int x = 0; x < width; ++x) row += {static_cast<char>(rows[y].b), static_cast<char>(rows[y].g), static_cast<char>(rows[y].r)};
        row.resize(static_cast<std::size_t>(stride), '\0');
        pixels += row;
    }
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    return "BM" + u32(static_cast<std::uint32_t>(54 + pixels.size())) + u32(0) + u32(54) + u32(40) +
           u32(static_cast<std::uint32_t>(width)) + u32(static_cast<std::uint32_t>(height)) + u16(1) + u16(24) + u32(0) +
           u32(static_cast<std::uint32_t>(pixels.size())) + u32(2835) + u32(2835) + u32(0) + u32(0) + pixels;
}

TEST_F(TextureCacheTest, APictureGoesInBottomRowFirstWhateverItsPixelFormat) {
    // Three rows, top to bottom red, blue, green; stored from texture row 0 (v = 0) upwards.
    const std::vector<glm::ivec3> rows{{255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    backend::Pixels png{2, 3, {}};
    for (const auto& row : rows) {
        for (int x = 0; x < 2; ++x) png.rgba.insert(png.rgba.end(), {std::uint8_t(row.r), std::uint8_t(row.g), std::uint8_t(row.b), 255});
    }
    Picture("rows", png);
    assets.Write("Test/bgr.bmp", Bmp(2, rows));
    backend::TextureCache cache(engine().GetResources(), engine().GetLog());
    for (const char* path : {"Test/rows", "Test/bgr"}) {
        SCOPED_TRACE(path);
        const backend::Texture* texture = cache.Get(path, false);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->width, 2);
        EXPECT_EQ(texture->height, 3);
        std::vector<std::uint8_t> texels(2 * 3 * 4);
        glBindTexture(GL_TEXTURE_2D, texture->id);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 2; ++x) {
                const std::uint8_t* texel = texels.data() + (y * 2 + x) * 4;
                EXPECT_EQ(glm::ivec3(texel[0], texel[1], texel[2]), rows[2 - y]) << "texture row " << y << ", column " << x;
            }
        }
    }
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
