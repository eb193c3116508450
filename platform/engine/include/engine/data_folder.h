#pragma once

#include <filesystem>

namespace engine {

/// The persistent data folder, where the game keeps what must outlive the process.
/// Default: $XDG_DATA_HOME/parkour, else ~/.local/share/parkour. The folder is not created
/// here; whoever writes into it creates what it needs.
class DataFolder {
public:
    DataFolder() : path_(DefaultPath()) {}
    explicit DataFolder(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& Path() const { return path_; }
    void SetPath(std::filesystem::path path) { path_ = std::move(path); }

    static std::filesystem::path DefaultPath();

private:
    std::filesystem::path path_;
};

}  // namespace engine
