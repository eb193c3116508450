#pragma once

#include <array>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

/// Resources by path without extension ("Game/JsonConfig/GameMapConfig") from an ordered list of
/// asset roots: the first root that has the file wins, so a root placed before the default one
/// overlays single files. A path is relative, uses "/" and never leaves its root.
class Resources {
public:
    explicit Resources(Log& log) : log_(log) {}

    /// Extensions tried in order for each kind of resource.
    static constexpr std::array<std::string_view, 3> kTextExtensions{".txt", ".json", ".bytes"};
    static constexpr std::array<std::string_view, 1> kJsonExtensions{".json"};
    static constexpr std::array<std::string_view, 2> kAudioExtensions{".wav", ".ogg"};

    void SetRoots(std::vector<std::filesystem::path> roots) { roots_ = std::move(roots); }
    /// Adds a root that wins over every root added before it.
    void AddRootFront(std::filesystem::path root);
    void AddRootBack(std::filesystem::path root);
    const std::vector<std::filesystem::path>& Roots() const { return roots_; }

    /// The file a path resolves to with one of `extensions`, or nothing; never logs.
    std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                 std::span<const std::string_view> extensions) const;

    /// The text of a resource; a missing or unreadable one is logged with its path.
    std::optional<std::string> LoadText(std::string_view path) const;
    /// The parsed JSON of a resource; a missing or malformed one is logged with its path.
    std::optional<nlohmann::json> LoadJson(std::string_view path) const;
    /// The raw bytes of a resource found with one of `extensions`; a missing or unreadable one is
    /// logged with its path.
    std::optional<std::string> LoadBytes(std::string_view path, std::span<const std::string_view> extensions) const;

    /// The resources directly in `folder` whose file names end with one of `extensions`, by
    /// resource path without extension ("Game/Lang/en/main"), over every root, sorted; a name
    /// found in several roots is listed once. A missing folder or an unsafe path: none.
    std::vector<std::string> List(std::string_view folder, std::span<const std::string_view> extensions) const;

    /// True for a relative path of plain names separated by "/" ("..", "." and empty names refused).
    static bool IsSafePath(std::string_view path);

    /// The project's assets/ folder, searched upwards from the folder of the running executable.
    static std::optional<std::filesystem::path> FindDefaultRoot();
    /// The whole of a file already resolved, or nothing when it cannot be read. Logs nothing, so
    /// that it may run on any thread.
    static std::optional<std::string> ReadWhole(const std::filesystem::path& file);

private:
    std::optional<std::string> ReadFile(std::string_view path,
                                        std::span<const std::string_view> extensions) const;

    Log& log_;
    std::vector<std::filesystem::path> roots_;
};

}  // namespace engine
