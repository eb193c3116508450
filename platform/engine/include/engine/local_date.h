#pragma once

#include <optional>
#include <string>

namespace engine {

/// The local calendar date as a number yyyyMMdd (20261222). Read from the local clock unless a
/// date has been fixed, which headless runs and tests do.
class LocalDate {
public:
    int Today() const;
    /// The same date as eight digits.
    std::string TodayText() const;

    /// Fixes the date; false (and nothing changes) when `yyyymmdd` is not a real date.
    bool Fix(int yyyymmdd);
    void Unfix() { fixed_.reset(); }
    bool IsFixed() const { return fixed_.has_value(); }

    static bool IsValid(int yyyymmdd);
    /// Parses eight digits into a valid date.
    static std::optional<int> Parse(const std::string& text);

private:
    std::optional<int> fixed_;
};

}  // namespace engine
