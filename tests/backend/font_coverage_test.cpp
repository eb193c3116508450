// Both languages are drawn whole: every character of every text in the catalogues has a glyph in
// the face that draws it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/log.h"
#include "font_library.h"

namespace {

// Each text of a catalogue file with its key: a string, or each of its number forms.
std::vector<std::pair<std::string, std::string>> TextsOf(const std::filesystem::path& file) {
    std::ifstream in(file);
    const auto json = nlohmann::json::parse(in);
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            texts.emplace_back(key, value.get<std::string>());
        } else {
            for (const auto& [form, text] : value.items()) texts.emplace_back(key + "." + form, text.get<std::string>());
        }
    }
    return texts;
}

TEST(FontCoverageTest, EveryCatalogueTextHasItsGlyphsInTheDefaultFace) {
    engine::Log log;
    backend::FontLibrary fonts(log);
    ASSERT_NE(fonts.Get(backend::FontLibrary::kFallbackFamily, 32), nullptr) << "fonts-noto-cjk is installed";
    int texts = 0;
    std::vector<std::string> missing;
    for (const auto& folder : std::filesystem::directory_iterator(std::filesystem::path(PARKOUR_ASSETS_DIR) / "Game/Lang")) {
        for (const auto& file : std::filesystem::directory_iterator(folder.path())) {
            for (const auto& [key, text] : TextsOf(file.path())) {
                ++texts;
                if (!fonts.MissingGlyphs(backend::FontLibrary::kFallbackFamily, text).empty()) {
                    missing.push_back(folder.path().filename().string() + "/" + file.path().stem().string() + "." + key);
                }
            }
        }
    }
    EXPECT_GT(texts, 100);
    EXPECT_TRUE(missing.empty()) << missing.size() << " texts, the first " << (missing.empty() ? "" : missing.front());
    // The logo's subtitle is drawn in the counters' rounded Latin face.
    for (const char* language : {"zh", "en"}) {
        const auto file = std::filesystem::path(PARKOUR_ASSETS_DIR) / "Game/Lang" / language / "main.json";
        for (const auto& [key, text] : TextsOf(file)) {
            if (key == "subtitle") {
                EXPECT_TRUE(fonts.MissingGlyphs("Comfortaa:style=Bold", text).empty()) << language;
            }
        }
    }
    EXPECT_EQ(fonts.MissingGlyphs(backend::FontLibrary::kFallbackFamily, "a\n中\U0001F600"), U"\U0001F600")
        << "a face without the character is found out";
}

}  // namespace
