#include "engine/data_folder.h"

#include <cstdlib>

namespace engine {

std::filesystem::path DataFolder::DefaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        return std::filesystem::path(xdg) / "parkour";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "parkour";
    }
    // No home at all (a bare service account): the working folder is all there is.
    return std::filesystem::current_path() / ".parkour-data";
}

}  // namespace engine
