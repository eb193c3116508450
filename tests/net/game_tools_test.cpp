// The code descrambler and the server-link settings.

#include <gmock/gmock.h>

#include "engine_fixture.h"
#include "net/game_tools.h"
#include "net/net_header_config.h"

namespace {

using parkour::GameTools;
using parkour::NetHeaderConfig;
using GameToolsTest = testing_support::EngineTest;

// Scrambling is an XOR of each unit with the key unit at the same index modulo 7, the key's
// length. Index 7 therefore meets 'K' again: 'H' (0x48) ^ 'K' (0x4B) is 0x03.
TEST_F(GameToolsTest, EncryptCombinesEachUnitWithTheKeyWrappingAtItsLength) {
    EXPECT_EQ(GameTools::secretKey(), "KPZ.RVN");
    EXPECT_EQ(GameTools::Encrypt(""), "");
    const std::string key = "KPZ.RVN";
    const std::string content = "ABCDEFGHIJ";
    const std::string scrambled = GameTools::Encrypt(content);
    ASSERT_EQ(scrambled.size(), content.size());
    for (std::size_t i = 0; i < content.size(); ++i) {
        EXPECT_EQ(scrambled[i], static_cast<char>(content[i] ^ key[i % 7])) << "unit " << i;
    }
    EXPECT_EQ(scrambled[7], static_cast<char>('H' ^ 'K')) << "unit 7 meets the key's first unit again";
    // 'K' ^ 'K' is 0, so the result is one zero byte long. Code that treated it as a C string
    // would lose it.
    EXPECT_EQ(GameTools::Encrypt("K"), std::string(1, '\0')) << "a unit equal to the key's is zero, not the end";
}

// XOR with the same key undoes itself, so one function both scrambles and descrambles.
TEST_F(GameToolsTest, EncryptTwiceGivesBackTheContent) {
    for (const std::string content : {"2UEA7T4L4G", "Velora手游", "emoji \xF0\x9F\x98\x80 too", "KPZ.RVN.KPZ"}) {
        SCOPED_TRACE(content);
        EXPECT_EQ(GameTools::Encrypt(GameTools::Encrypt(content)), content);
    }
    // Units of non-ASCII text are 16 bits: a key unit above 0x7F changes them without breaking them.
    const std::u16string wide = u"手游\U0001F600";
    EXPECT_EQ(GameTools::Encrypt(GameTools::Encrypt(wide, u"\u00E9\u4E2D"), u"\u00E9\u4E2D"), wide);
    // The same text and key as above, in UTF-8. The emoji is the pair D83D DE00; its units meet
    // 00E9 and 4E2D and become D8D4 and 902D, which leaves a surrogate without its partner.
    EXPECT_EQ(GameTools::Encrypt(GameTools::Encrypt("手游\xF0\x9F\x98\x80", "\xC3\xA9\xE4\xB8\xAD"), "\xC3\xA9\xE4\xB8\xAD"),
              "手游\xF0\x9F\x98\x80")
        << "lone surrogates survive the way through UTF-8";
}

TEST_F(GameToolsTest, AnEmptyKeyIsRefusedWithoutNamingTheKeyInUse) {
    ASSERT_TRUE(GameTools::SetSecretKey("S3CRET!"));
    EXPECT_FALSE(GameTools::SetSecretKey(""));
    EXPECT_EQ(GameTools::secretKey(), "S3CRET!");
    EXPECT_EQ(log.ErrorCount(), 1u);
    EXPECT_TRUE(log.HasError({"an empty secret key is refused"}));
    // Covers every line logged since the test began, including any from setting the key.
    for (const auto& line : log.lines) EXPECT_THAT(line.text, testing::Not(testing::HasSubstr("S3CRET")));
}

TEST_F(GameToolsTest, TheBaseUrlIsAWebUrlEndingInASlash) {
    EXPECT_EQ(NetHeaderConfig::IP(), "http://127.0.0.1:8787/");
    struct Case {
        const char* url;
        const char* result;  // nullptr: refused, the URL kept
    };
    // Accepted rows need http or https, and a missing final slash is added. An address without a
    // scheme is refused.
    const Case cases[] = {
        {"https://game.example.com/api/", "https://game.example.com/api/"},
        {"http://127.0.0.1:9000", "http://127.0.0.1:9000/"},
        {"file:///etc/", nullptr},
        {"ftp://example.com/", nullptr},
        {"127.0.0.1:8787/", nullptr},
        {"http://exa mple.com/", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const std::string before = NetHeaderConfig::IP();
        EXPECT_EQ(NetHeaderConfig::SetIP(c.url), c.result != nullptr);
        EXPECT_EQ(NetHeaderConfig::IP(), c.result ? c.result : before);
        if (!c.result) {
            EXPECT_TRUE(log.HasError({"server URL refused", c.url}));
        }
    }
}

}  // namespace
