/*
 * Turns a family name and a pixel size into an open SDL2_ttf face. Get asks Resolve for a file and
 * face index, Resolve tries the names of a list in turn, and FindFamily puts each one to
 * fontconfig. Resolved families and open faces are cached separately, so families that lead to the
 * same file share one face. Because that face is resized in place, a pointer from Get keeps its
 * size only until the next request.
 */
#include "font_library.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include "engine/log.h"

namespace backend {

// When SDL2_ttf does not start, ready_ stays false and Get answers nullptr to each request instead
// of failing later.
FontLibrary::FontLibrary(engine::Log& log) : log_(log) {
    if (TTF_WasInit() != 0) {
        ready_ = true;  // started by someone else, who also ends it
        return;
    }
    if (TTF_Init() != 0) {
        log_.Error(std::string("text is off: SDL2_ttf does not start (") + TTF_GetError() + ")");
        return;
    }
    ready_ = true;
    startedTtf_ = true;
}

FontLibrary::~FontLibrary() {
    // Faces are closed before TTF_Quit, since SDL2_ttf must still be running when a font is freed.
    for (auto& [key, open] : fonts_) TTF_CloseFont(open.font);
    if (config_ != nullptr) FcConfigDestroy(config_);
    if (startedTtf_) TTF_Quit();
}

// Writes `file` and `index` only when it returns true; a font without a file counts as not found.
bool FontLibrary::FindFamily(std::string_view family, std::string& file, int& index) {
    if (config_ == nullptr) config_ = FcInitLoadConfigAndFonts();
    if (config_ == nullptr) return false;
    FcConfig* config = config_;
    bool found = false;
    // A fontconfig pattern: the family, then properties if any ("Comfortaa:style=Bold").
    const std::string patternText(family);
    // "Comfortaa:style=Bold" gives "Comfortaa"; without a colon, find returns npos and substr
    // keeps the whole text.
    const std::string name = patternText.substr(0, patternText.find(':'));
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternText.c_str()));
    if (pattern == nullptr) return false;
    // Both substitutions have to run before FcFontMatch, which expects a pattern with the
    // configured rules and defaults filled in.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        // fontconfig always offers its best guess; only a font of the family asked for counts.
        FcChar8* matchedFamily = nullptr;
        // A font can carry several family names, for instance one per language, so each is
        // compared until fontconfig has no more.
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i) {
            if (strcasecmp(reinterpret_cast<const char*>(matchedFamily), name.c_str()) == 0) {
                found = true;
                break;
            }
        }
        FcChar8* path = nullptr;
        int faceIndex = 0;
        if (found && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
            // The path belongs to `match`, so it is copied before the pattern is destroyed.
            file = reinterpret_cast<const char*>(path);
            index = FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) == FcResultMatch ? faceIndex : 0;
        } else {
            found = false;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return found;
}

const FontLibrary::Face* FontLibrary::Resolve(std::string_view family) {
    if (family.empty()) family = kFallbackFamily;
    // A cached entry with an empty file is a remembered failure: it answers nullptr without
    // another search or log line.
    if (auto found = faces_.find(family); found != faces_.end()) {
        return found->second.file.empty() ? nullptr : &found->second;
    }
    Face face;
    // A list ("A,B") names families in order of preference.
    bool found = false;
    // For "A,B" start goes 0, 2, 4 and the loop ends as 4 exceeds the size 3. A trailing comma
    // yields an empty name, which is skipped.
    for (std::size_t start = 0; !found && start <= family.size();) {
        std::size_t end = family.find(',', start);
        if (end == std::string_view::npos) end = family.size();
        std::string_view name = family.substr(start, end - start);
        while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        found = !name.empty() && FindFamily(name, face.file, face.index);
        start = end + 1;
    }
    if (!found) {
        face = {};
        if (family != kFallbackFamily) {
            // This recursion is one level deep, because the inner call is for the fallback itself.
            // The result is copied under the requested name, so the next lookup hits directly.
            if (const Face* fallback = Resolve(kFallbackFamily)) {
                face = *fallback;
                log_.Info("font '" + std::string(family) + "' is not installed: using " + kFallbackFamily);
            } else {
                log_.Error("font '" + std::string(family) + "' is not installed, nor " + kFallbackFamily +
                           ": its texts are not drawn");
            }
        } else {
            log_.Error(std::string("font '") + kFallbackFamily + "' is not installed: install fonts-noto-cjk");
        }
    }
    auto [slot, inserted] = faces_.emplace(std::string(family), std::move(face));
    return slot->second.file.empty() ? nullptr : &slot->second;
}

TTF_Font* FontLibrary::Get(std::string_view family, int pixelSize) {
    if (!ready_ || pixelSize < 1) return nullptr;
    const Face* face = Resolve(family);
    if (face == nullptr) return nullptr;
    std::string key = face->file + "#" + std::to_string(face->index);
    auto found = fonts_.find(key);
    if (found == fonts_.end()) {
        TTF_Font* font = TTF_OpenFontIndex(face->file.c_str(), pixelSize, face->index);
        if (font == nullptr) {
            log_.Error("font " + face->file + ": cannot open (" + TTF_GetError() + ")");
            faces_[std::string(family)] = {};
            return nullptr;
        }
        found = fonts_.emplace(std::move(key), Open{font, pixelSize}).first;
    }
    Open& open = found->second;
    // Resizing makes SDL2_ttf drop its rendered glyphs, so it is skipped when the size already
    // fits. After a failure the recorded size stays as it was.
    if (open.pixelSize != pixelSize) {
        if (TTF_SetFontSize(open.font, pixelSize) != 0) {
            log_.Error("font " + face->file + ": no size " + std::to_string(pixelSize) + " (" + TTF_GetError() + ")");
            return nullptr;
        }
        open.pixelSize = pixelSize;
    }
    return open.font;
}

std::u32string FontLibrary::MissingGlyphs(std::string_view family, std::string_view text) {
    // Glyph coverage does not depend on the size, so any valid one would do; the shared face is
    // left at 16.
    TTF_Font* font = Get(family, 16);
    std::u32string missing;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow. For C3 A9 extra is 1, code
        // starts as 3, and (3 << 6) | 0x29 gives 0xE9. A sequence cut off by the end of the text
        // stops there, and a repeated character is reported each time.
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        char32_t code = extra == 3 ? lead & 0x07u : extra == 2 ? lead & 0x0Fu : extra == 1 ? lead & 0x1Fu : lead;
        for (int k = 1; k <= extra && i + k < text.size(); ++k) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        }
        i += 1 + extra;
        if (code != '\n' && (font == nullptr || TTF_GlyphIsProvided32(font, code) == 0)) missing.push_back(code);
    }
    return missing;
}

ui::FitCharacters FontFit(TTF_Font* font) {
    // The closure holds the bare pointer, so use it while the font is open and still at the
    // intended size.
    return [font](std::string_view text, int maxWidth) {
        const std::string piece(text);
        int extent = 0, count = 0;
        if (TTF_MeasureUTF8(font, piece.c_str(), maxWidth, &extent, &count) != 0) return -1;
        return count;
    };
}

}  // namespace backend
