/*
 * Gives the local day as one number, year * 10000 + month * 100 + day, so that later days compare
 * greater. A day accepted by Fix is returned in place of the clock's.
 */
#include "engine/local_date.h"

#include <cctype>
#include <ctime>

namespace engine {

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int LocalDate::Today() const {
    if (fixed_) return *fixed_;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

std::string LocalDate::TodayText() const { return std::to_string(Today()); }

bool LocalDate::Fix(int yyyymmdd) {
    if (!IsValid(yyyymmdd)) return false;
    fixed_ = yyyymmdd;
    return true;
}

bool LocalDate::IsValid(int yyyymmdd) {
    const int year = yyyymmdd / 10000;
    const int month = yyyymmdd / 100 % 100;
    const int day = yyyymmdd % 100;
    // Refuses negative numbers too, as their year comes out at 0 or below.
    if (year < 1000 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int days = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return day <= days;
}

std::optional<int> LocalDate::Parse(const std::string& text) {
    if (text.size() != 8) return std::nullopt;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    }
    // Eight digits fit an int, so stoi neither overflows nor throws here.
    const int value = std::stoi(text);
    if (!IsValid(value)) return std::nullopt;
    return value;
}

}  // namespace engine
