/*
 * Hands out codes by type and records each one in a file beside the code list before returning it.
 * Load fills the code lists and the sets of used codes; DrawCode picks the first unused code, and
 * WriteUsed puts all used codes on disk by way of a temporary file and a rename. One mutex guards
 * the lists and sets, so loading, counting and drawing never overlap. Load must come first, since
 * it also sets the path from which the record's name is made.
 */
#include "code_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace parkour_server {

namespace {

// Leftover characters or a value outside 32 bits give nothing: "7" is 7, but "7x" and "3000000000"
// are refused.
std::optional<std::int32_t> ParseType(const std::string& text) {
    std::int32_t value = 0;
    const auto* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

// {"1": ["CODE", ...], ...}: code lists by decimal type.
bool ReadLists(const std::filesystem::path& file, std::map<std::int32_t, std::vector<std::string>>& lists,
               std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, broken JSON comes back as a discarded value, tested next.
    const auto j = nlohmann::json::parse(text.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = file.string() + " is not a JSON object of code lists";
        return false;
    }
    for (const auto& [key, list] : j.items()) {
        auto type = ParseType(key);
        if (!type || !list.is_array()) {
            error = file.string() + ": \"" + key + "\" is not a decimal type with a list of codes";
            return false;
        }
        auto& codes = lists[*type];
        for (const auto& code : list) {
            if (!code.is_string() || !CodeStore::IsValidCode(code.get<std::string>())) {
                error = file.string() + ": type " + key + " holds an entry that is not a valid code";
                return false;
            }
            codes.push_back(code.get<std::string>());
        }
    }
    return true;
}

// write may take only part of the text: if 60 of 100 bytes go out, the next call starts at byte 60
// with 40 left. An interrupted call is repeated; a result of 0 counts as failure, so the loop
// cannot spin.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// One to 64 printable ASCII characters other than comma and semicolon; 65 are refused.
bool CodeStore::IsValidCode(const std::string& code) {
    if (code.empty() || code.size() > 64) return false;
    for (char c : code) {
        if (c <= ' ' || c > '~' || c == ',' || c == ';') return false;
    }
    return true;
}

bool CodeStore::Load(const std::filesystem::path& codesFile, std::string& error) {
    std::lock_guard lock(mutex_);
    codesFile_ = codesFile;
    codes_.clear();
    used_.clear();
    if (!ReadLists(codesFile, codes_, error)) return false;
    std::error_code ignored;
    // No record yet simply means that nothing has been handed out.
    if (!std::filesystem::exists(UsedFile(), ignored)) return true;
    std::map<std::int32_t, std::vector<std::string>> used;
    if (!ReadLists(UsedFile(), used, error)) return false;
    for (auto& [type, list] : used) used_[type].insert(list.begin(), list.end());
    return true;
}

// Appends to the full name instead of replacing the extension: "codes.json" gives
// "codes.json.used".
std::filesystem::path CodeStore::UsedFile() const {
    auto file = codesFile_;
    file += ".used";
    return file;
}

// An unknown type gives 0, the same as a type with none left; DrawCode tells the two apart.
std::size_t CodeStore::Left(std::int32_t type) const {
    std::lock_guard lock(mutex_);
    auto codes = codes_.find(type);
    if (codes == codes_.end()) return 0;
    std::size_t left = 0;
    const auto used = used_.find(type);
    for (const auto& code : codes->second) left += used == used_.end() || !used->second.contains(code);
    return left;
}

// With codes A, B, C and A used, this tries B. If recording B fails, the draw ends there without
// trying C, and the next draw starts at B again.
CodeStore::Draw CodeStore::DrawCode(std::int32_t type) {
    std::lock_guard lock(mutex_);
    auto codes = codes_.find(type);
    if (codes == codes_.end()) return {Outcome::UnknownType, {}};
    // May create an empty set for a type not drawn from before; WriteUsed leaves empty sets out of
    // the file.
    auto& used = used_[type];
    for (const auto& code : codes->second) {
        if (used.contains(code)) continue;
        // Marked before writing, because WriteUsed saves the whole of `used_` and must find this
        // code in it.
        used.insert(code);
        std::string error;
        if (!WriteUsed(error)) {
            // Not remembered, so not handed out: it stays available for a later draw.
            used.erase(code);
            return {Outcome::NotRecorded, error};
        }
        return {Outcome::Drawn, code};
    }
    return {Outcome::NoneLeft, {}};
}

// Takes no lock itself: DrawCode calls it with the mutex held. Every call rewrites the full
// record, not just the new code.
bool CodeStore::WriteUsed(std::string& error) const {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [type, codes] : used_) {
        if (!codes.empty()) j[std::to_string(type)] = std::vector<std::string>(codes.begin(), codes.end());
    }
    const auto target = UsedFile();
    // The temporary file lies in the same folder, so the rename replaces the record in one step
    // and a reader sees either the old or the new one.
    auto temp = target;
    temp += ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot write " + temp.string() + ": " + std::strerror(errno);
        return false;
    }
    // The contents are flushed before the rename, so that after a crash the final name does not
    // stand for data that never reached the disk.
    const bool written = WriteAll(fd, j.dump() + "\n") && ::fsync(fd) == 0;
    ::close(fd);
    if (!written || std::rename(temp.c_str(), target.c_str()) != 0) {
        error = "cannot write " + target.string() + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself must reach the disk before the code leaves.
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace parkour_server
