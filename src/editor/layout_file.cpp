/*
 * Moves one layout text between a string and a disk file, turning each failure into a message that
 * names the path. Reading checks that the file exists, its kind and its size before loading it
 * whole, then trims both ends. `text` is assigned once loading has succeeded, so a failed read
 * leaves it as it was.
 */
#include "editor/layout_file.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/durable_file.h"

namespace parkour {

namespace fs = std::filesystem;

namespace {

// Far more than three rows of ten cells however they are written; anything longer is not a layout.
constexpr std::uintmax_t kMaxBytes = 64 * 1024;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool ReadLayoutFile(const fs::path& path, std::string& text, std::string& error) {
    std::error_code code;
    const auto status = fs::status(path, code);
    if (code || !fs::exists(status)) {
        error = path.string() + " does not exist";
        return false;
    }
    if (!fs::is_regular_file(status)) {
        error = path.string() + " is not a regular file";
        return false;
    }
    // A failed size query returns the largest uintmax_t and sets `code`, so it ends here too.
    // Exactly 65536 bytes still pass.
    if (fs::file_size(path, code) > kMaxBytes || code) {
        error = path.string() + " is too long for a layout";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    if (!in.good() && !in.eof()) {
        error = path.string() + " cannot be read";
        return false;
    }
    text = read.str();
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) ++start;
    text.erase(0, start);
    return true;
}

bool WriteLayoutFile(const fs::path& path, const std::string& text, std::string& error) {
    std::error_code code;
    // Looks at the link itself, where reading follows it, so a link is refused here. A path that
    // does not exist yet passes on to the write.
    const auto status = fs::symlink_status(path, code);
    if (!code && fs::exists(status) && !fs::is_regular_file(status)) {
        error = path.string() + " is not a regular file; it is left alone";
        return false;
    }
    const auto result = engine::WriteFileDurably(path, text + "\n");
    if (!result) {
        error = std::string("cannot ") + engine::FileWriteStepName(*result.failed) + " " + path.string() + ": " +
                std::strerror(result.error);
        return false;
    }
    return true;
}

}  // namespace parkour
