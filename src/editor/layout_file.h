#pragma once

#include <filesystem>
#include <string>

namespace parkour {

/// A layout file holds one layout text (three rows of ten cells, as the map table's `map`),
/// followed by a newline.

/// Reads the layout text of the file at `path`, blanks around it dropped. False, with `error`
/// saying why, when it is not a regular file, cannot be read or is far too long for a layout.
bool ReadLayoutFile(const std::filesystem::path& path, std::string& text, std::string& error);

/// Writes `text` and a newline as the file at `path`, atomically: a crash leaves the old file or
/// the new one. A target that exists and is not a regular file (a folder, a device, a link) is
/// refused and left alone. False, with `error` saying why, when nothing was written.
bool WriteLayoutFile(const std::filesystem::path& path, const std::string& text, std::string& error);

}  // namespace parkour
