/*
 * Turns slash-separated resource names into files under an ordered list of root folders, and reads
 * them whole as text, bytes or JSON. The roots are searched front to back, so a file in an earlier
 * root hides one of the same name in a later root. Lookup and listing both start with IsSafePath,
 * which refuses absolute names and dot pieces. Failures come back as empty results, and the
 * reading methods log them as well.
 */
#include "engine/resources.h"

#include <fstream>
#include <set>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;

void Resources::AddRootFront(fs::path root) { roots_.insert(roots_.begin(), std::move(root)); }

void Resources::AddRootBack(fs::path root) { roots_.push_back(std::move(root)); }

// Checks the pieces between the slashes: "a/b" passes, while "a//b", "a/../b" and "a/" fail. The
// disk is not touched, so a name that passes may still not exist.
bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    std::size_t start = 0;
    // With <= the loop runs once more after a trailing slash: for "a/" start becomes 2, equal to
    // the size, and the empty last piece is refused.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view piece = path.substr(start, end - start);
        if (piece.empty() || piece == "." || piece == "..") return false;
        if (piece.find('\\') != std::string_view::npos || piece.find('\0') != std::string_view::npos) return false;
        start = end + 1;
    }
    return true;
}

// Within a root the extensions are tried in the given order before the bare name, and one root is
// finished before the next is looked at. A file check that fails with an error counts as not
// found.
std::optional<fs::path> Resources::Resolve(std::string_view path,
                                           std::span<const std::string_view> extensions) const {
    if (!IsSafePath(path)) return std::nullopt;
    std::error_code error;
    for (const auto& root : roots_) {
        const fs::path base = root / fs::path(std::string(path));
        for (auto extension : extensions) {
            fs::path candidate = base;
            candidate += std::string(extension);
            if (fs::is_regular_file(candidate, error)) return candidate;
        }
        // A path that already names its extension.
        if (fs::is_regular_file(base, error)) return base;
    }
    return std::nullopt;
}

std::vector<std::string> Resources::List(std::string_view folder, std::span<const std::string_view> extensions) const {
    // A set, so that a name found in several roots is listed once and the result comes out sorted.
    std::set<std::string> names;
    if (!IsSafePath(folder)) return {};
    std::error_code error;
    for (const auto& root : roots_) {
        for (fs::directory_iterator entry(root / fs::path(std::string(folder)), error), end; !error && entry != end;
             entry.increment(error)) {
            if (!entry->is_regular_file(error)) continue;
            const std::string name = entry->path().filename().string();
            for (auto extension : extensions) {
                // The strict comparison leaves out a file that is nothing but the extension. In
                // folder "levels", "one.json" is listed as "levels/one", which Resolve finds again
                // when given the same extension.
                if (name.size() > extension.size() && name.ends_with(extension)) {
                    names.insert(std::string(folder) + "/" + name.substr(0, name.size() - extension.size()));
                    break;
                }
            }
        }
        error.clear();
    }
    return {names.begin(), names.end()};
}

std::optional<std::string> Resources::ReadFile(std::string_view path,
                                               std::span<const std::string_view> extensions) const {
    // Resolve would refuse the name too; checking first lets the log tell a refused name from a
    // missing file.
    if (!IsSafePath(path)) {
        log_.Error("resource path refused (must be relative, without \"..\"): " + std::string(path));
        return std::nullopt;
    }
    const auto file = Resolve(path, extensions);
    if (!file) {
        log_.Error("resource not found: " + std::string(path));
        return std::nullopt;
    }
    auto bytes = ReadWhole(*file);
    if (!bytes) log_.Error("resource unreadable: " + std::string(path) + " (" + file->string() + ")");
    return bytes;
}

std::optional<std::string> Resources::ReadWhole(const fs::path& file) {
    // Sized and read in one call: a model or a piece of music is megabytes, and copying it through
    // a growing string stream took a fifth of the start.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so the position is the size. -1 stands for a file that did
    // not open; an empty file gives 0 and yields an empty string, not a failure.
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
    std::string bytes;
    if (size > 0) {
        bytes.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(bytes.data(), size);
    }
    // A read that comes up short is dropped whole rather than returned in part.
    if (size < 0 || in.gcount() != size) return std::nullopt;
    return bytes;
}

std::optional<std::string> Resources::LoadText(std::string_view path) const {
    return ReadFile(path, kTextExtensions);
}

std::optional<std::string> Resources::LoadBytes(std::string_view path,
                                                std::span<const std::string_view> extensions) const {
    return ReadFile(path, extensions);
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) const {
    auto text = ReadFile(path, kJsonExtensions);
    if (!text) return std::nullopt;
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number beyond a double (1e400)
        log_.Error("resource is not valid JSON: " + std::string(path) + ": " + Quoted(e.what()));
        return std::nullopt;
    }
}

// Looks for an "assets" folder beside the running program, then in up to four folders above it.
// The program's location comes from Linux's /proc.
std::optional<fs::path> Resources::FindDefaultRoot() {
    std::error_code error;
    fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
    if (error) return std::nullopt;
    // build/bin/parkour, build/<preset>/bin/parkour or tests/... sit at most four folders deep.
    for (int depth = 0; depth < 5 && !folder.empty(); ++depth) {
        const fs::path candidate = folder / "assets";
        if (fs::is_directory(candidate, error)) return candidate;
        // The top folder is its own parent, so going on would only test it again.
        if (folder == folder.parent_path()) break;
        folder = folder.parent_path();
    }
    return std::nullopt;
}

}  // namespace engine
