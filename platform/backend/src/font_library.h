#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "ui/text_metrics.h"

typedef struct _TTF_Font TTF_Font;
typedef struct _FcConfig FcConfig;

namespace engine {
class Log;
}

namespace backend {

/// Fonts by family name and pixel size, opened with SDL2_ttf from the files fontconfig names:
/// one face per file, set to the size asked for each time (a CJK face holds megabytes of
/// rasteriser state, too much to keep one for every size). A family that fontconfig does not
/// have falls back to kFallbackFamily, with one log line per family; with neither, text in that
/// family is not drawn (also logged once).
class FontLibrary {
public:
    static constexpr const char* kFallbackFamily = "Noto Sans CJK SC";

    explicit FontLibrary(engine::Log& log);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// nullptr when no font can be had. A family may carry fontconfig properties after a colon
    /// ("Comfortaa:style=Bold"). An empty family means the fallback family; a list
    /// separated by commas takes the first installed one. The face is at `pixelSize` until the
    /// next call: use it before asking again.
    TTF_Font* Get(std::string_view family, int pixelSize);
    /// The characters of the UTF-8 `text` (new lines aside) that the family's face has no glyph
    /// for; all of them when no font can be had.
    std::u32string MissingGlyphs(std::string_view family, std::string_view text);

private:
    struct Face {
        std::string file;
        int index = 0;
    };
    const Face* Resolve(std::string_view family);
    /// The file and face index fontconfig has for exactly that family.
    bool FindFamily(std::string_view family, std::string& file, int& index);

    engine::Log& log_;
    bool ready_ = false;
    bool startedTtf_ = false;  // this instance ran TTF_Init, so it alone runs TTF_Quit
    FcConfig* config_ = nullptr;  // loaded once: scanning the fonts takes a while
    std::map<std::string, Face, std::less<>> faces_;  // by requested family; empty file: none
    struct Open {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
    };
    std::map<std::string, Open, std::less<>> fonts_;  // by file#index
};

/// How many characters of a text fit in a width with `font` (pixels), for ui::WrapText; -1
/// when the font cannot measure it.
ui::FitCharacters FontFit(TTF_Font* font);

}  // namespace backend
