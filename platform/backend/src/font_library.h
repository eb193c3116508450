#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

typedef struct _TTF_Font TTF_Font;
typedef struct _FcConfig FcConfig;

namespace engine {
class Log;
}

namespace backend {

/// Fonts by family name and pixel size, opened with SDL2_ttf from the files fontconfig names.
/// A family that fontconfig does not have falls back to kFallbackFamily, with one log line per
/// family; with neither, text in that family is not drawn (also logged once).
class FontLibrary {
public:
    static constexpr const char* kFallbackFamily = "Noto Sans CJK SC";

    explicit FontLibrary(engine::Log& log);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    /// nullptr when no font can be had. An empty family means the fallback family; a list
    /// separated by commas takes the first installed one.
    TTF_Font* Get(std::string_view family, int pixelSize);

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
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // by file#index and size
};

}  // namespace backend
