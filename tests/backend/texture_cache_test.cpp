/*
 * Writes small pictures into the test's own asset directory, loads them through a TextureCache
 * built on the engine's resources, and asks OpenGL what was really stored. The cache is separate
 * from the fixture's window, but needs the context that window opened, so its tests run on the
 * window fixture. Two views of a texture are compared: the size the cache reports and the texels
 * read back from level 0. The cases cover row order, releasing and preloading, and uploads reduced
 * to the size a picture is drawn at. Drawn sizes and design scale are set before the first Get,
 * because they decide how many texels go in.
 */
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
        // A failed ASSERT in a helper leaves just the helper, so the test goes on and fails again
        // where it asks the cache for the picture.
        ASSERT_TRUE(backend::SavePng(pixels, assets.Path() / ("Test/" + name + ".png"), error)) << error;
    }
};

// A 24-bit BMP of `rows` (top to bottom, one colour each), `width` pixels wide: decoded as
// BGR, it takes the cache's converted path where a PNG of RGBA bytes does not.
std::string Bmp(int width, const std::vector<glm::ivec3>& rows) {
    // BMP rows are padded to a multiple of four bytes: a width of 2 gives 6 bytes of colour and a
    // stride of (6 + 3) / 4 * 4 = 8.
    const int stride = (width * 3 + 3) / 4 * 4;
    const auto height = static_cast<int>(rows.size());
    std::string pixels;
    for (int y = height - 1; y >= 0; --y) {  // stored bottom row first
        std::string row;
        for (int x = 0; x < width; ++x) row += {static_cast<char>(rows[y].b), static_cast<char>(rows[y].g), static_cast<char>(rows[y].r)};
        row.resize(static_cast<std::size_t>(stride), '\0');
        pixels += row;
    }
    // The integers are copied in the machine's own byte order, which is the little-endian order
    // BMP wants on a little-endian host.
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    // The pixels begin after a 14-byte file header and a 40-byte info header, hence 54. A positive
    // height marks the rows as bottom-up, matching the loop above. For 2 x 3 pixels the file is 54
    // + 24 = 78 bytes.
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
        // Rows are packed without padding, as the index (y * 2 + x) * 4 below expects.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 2; ++x) {
                const std::uint8_t* texel = texels.data() + (y * 2 + x) * 4;
                // Texture row 0 must match the last entry, rows[2], which is green, and row 2 the
                // first, which is red.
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
    // The 0 is not a count of uploads: c goes in during this call, bringing the total with a to 2.
    // Released before it was ever uploaded, b is passed over.
    EXPECT_EQ(cache.PreloadSome(10), 0u);
    EXPECT_EQ(cache.Uploaded(), 2u) << "a and c";

    EXPECT_NE(cache.Get("Test/b", false), nullptr) << "drawn again, it is uploaded then";
    EXPECT_EQ(cache.Uploaded(), 3u);
    cache.Release("Test/a");
    // Releasing a name the cache has never seen must leave the count alone; just a comes off, 3 -
    // 1 = 2.
    cache.Release("Test/none");
    EXPECT_EQ(cache.Uploaded(), 2u);
    EXPECT_NE(cache.Get("Test/a", false), nullptr);
}



// Asks OpenGL for the stored size, which can be smaller than the width and height in Texture. It
// leaves the texture bound, and the read-back in the test below relies on that.
glm::ivec2 Texels(const backend::Texture& texture) {
    glm::ivec2 size(0);
    glBindTexture(GL_TEXTURE_2D, texture.id);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size.x);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &size.y);
    return size;
}

TEST_F(TextureCacheTest, APictureDrawnSmallerGoesInWithTheTexelsItShowsAndLargerOnceShownLarger) {
    // 100 x 80, its top half red and its bottom half blue.
    backend::Pixels picture{100, 80, {}};
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 100; ++x) picture.rgba.insert(picture.rgba.end(), {std::uint8_t(y < 40 ? 255 : 0), 0, std::uint8_t(y < 40 ? 0 : 255), 255});
    }
    for (const char* name : {"small", "nearly", "unknown", "scene"}) Picture(name, picture);
    backend::TextureCache cache(engine().GetResources(), engine().GetLog());
    // Drawn at 100 x 80 design units where a unit takes half a pixel; at 0.95 of its pixels.
    cache.SetDrawnSizes({{"Test/small", {100, 80}}, {"Test/nearly", {190, 40}}, {"Test/scene", {100, 80}}});
    cache.SetDesignScale(0.5f);

    const backend::Texture* small = cache.Get("Test/small", false);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Texels(*small), glm::ivec2(50, 40));
    EXPECT_EQ(glm::ivec2(small->width, small->height), glm::ivec2(100, 80)) << "its own size, for its shape";
    EXPECT_FLOAT_EQ(small->density, 0.5f);
    std::vector<std::uint8_t> texels(50 * 40 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(glm::ivec3(texels[0], texels[1], texels[2]), glm::ivec3(0, 0, 255)) << "bottom row first, still blue";
    // The last texel of the top row: (39 * 50 + 49) * 4 = 7996, four bytes before the end of the
    // 8000.
    const std::uint8_t* top = texels.data() + (39 * 50 + 49) * 4;
    EXPECT_EQ(glm::ivec3(top[0], top[1], top[2]), glm::ivec3(255, 0, 0));

    for (const char* whole : {"Test/nearly", "Test/unknown"}) {
        const backend::Texture* texture = cache.Get(whole, false);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(Texels(*texture), glm::ivec2(100, 80)) << whole;
    }
    // The table gives scene the same drawn size as small; the second argument, true, is what keeps
    // it whole.
    const backend::Texture* scene = cache.Get("Test/scene", true);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Texels(*scene), glm::ivec2(100, 80)) << "seen at a slant, every pixel counts";

    cache.Shown("Test/small", 0.5f);
    EXPECT_FALSE(cache.Enlarging()) << "shown as it went in";
    // More pixels per texel than the stored density of 0.5 provides, so a larger upload becomes
    // due. It is expected after PreloadSome, and the texture is fetched again then.
    cache.Shown("Test/small", 0.8f);
    EXPECT_TRUE(cache.Enlarging());
    EXPECT_EQ(cache.PreloadSome(10), 0u);
    small = cache.Get("Test/small", false);
    ASSERT_NE(small, nullptr);
    const glm::ivec2 larger = Texels(*small);
    // Showing 100 pixels at 0.8 needs at least 80 texels, yet the picture should still stop short
    // of its full width.
    EXPECT_GE(larger.x, 80);
    EXPECT_LT(larger.x, 100);
    EXPECT_GE(small->density, 0.8f);
    // A scale of 2 would ask for 200 x 160 texels, more than the file has.
    cache.Shown("Test/small", 2.0f);
    EXPECT_EQ(cache.PreloadSome(10), 0u);
    EXPECT_EQ(Texels(*cache.Get("Test/small", false)), glm::ivec2(100, 80)) << "never more than its own pixels";
}
}  // namespace
