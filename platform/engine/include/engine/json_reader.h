#pragma once

// Reading a JSON document that describes something (a template, a material, an animation
// controller, a UI package) member by member, with every member checked as it is read. A fault
// names its place as a JSON pointer ("/states/2/length") and what is wrong; every reader of such
// a document reports it in that one form, and whatever it accepted can be used without a check.

#include <concepts>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/json_glm.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

/// What is wrong in a JSON document, and where.
struct JsonFault {
    std::string where;  // a JSON pointer; empty for the whole document
    std::string what;
    /// "/states/2/length: must be above 0 seconds", "/: ..." for the whole document.
    std::string Text() const { return (where.empty() ? "/" : where) + ": " + what; }
};

/// One value of a document with its place in it. A check that does not hold throws a JsonFault
/// at that place, which ReadJsonDocument catches; conversions use the JSON library's own (and
/// json_glm.h's) and turn their errors into faults, so nothing else escapes.
class JsonReader {
public:
    explicit JsonReader(const nlohmann::json& value, std::string where = {})
        : value_(value), where_(std::move(where)) {}

    const nlohmann::json& Json() const { return value_; }
    const std::string& Where() const { return where_; }

    [[noreturn]] void Fail(std::string what) const { throw JsonFault{where_, std::move(what)}; }

    const JsonReader& ExpectObject(std::string_view what = "must be an object") const {
        if (!value_.is_object()) Fail(std::string(what));
        return *this;
    }
    const JsonReader& ExpectArray() const {
        if (!value_.is_array()) Fail("must be an array");
        return *this;
    }
    /// An object whose members are all in `known`; the first other one fails.
    const JsonReader& OnlyMembers(std::initializer_list<std::string_view> known) const;

    bool Has(std::string_view name) const { return value_.is_object() && value_.contains(name); }
    /// The member `name`, which must be there.
    JsonReader Member(std::string_view name) const;
    /// The member `name`, or nothing when the object has none.
    std::optional<JsonReader> FindMember(std::string_view name) const;

    /// The value as T. A whole-number T takes only a whole number within its range.
    template <class T>
    T Get() const;
    /// The member `name` as T, or `fallback` when there is no such member.
    template <class T>
    T Get(std::string_view name, T fallback) const {
        auto member = FindMember(name);
        return member ? member->Get<T>() : std::move(fallback);
    }

    /// visit(name, reader) for each member of an object, in the document's order.
    template <class Visit>
    void ForEachMember(Visit&& visit) const {
        ExpectObject();
        for (const auto& [name, value] : value_.items()) visit(name, JsonReader(value, where_ + "/" + name));
    }
    /// visit(index, reader) for each element of an array.
    template <class Visit>
    void ForEachElement(Visit&& visit) const {
        ExpectArray();
        for (std::size_t i = 0; i < value_.size(); ++i) {
            visit(i, JsonReader(value_[i], where_ + "/" + std::to_string(i)));
        }
    }

    /// The JSON library's message without its "[json.exception.type_error.302] " prefix.
    static std::string Message(const nlohmann::json::exception& e);

private:
    const nlohmann::json& value_;
    std::string where_;
};

template <class T>
T JsonReader::Get() const {
    if constexpr (std::integral<T> && !std::same_as<T, bool>) {
        // The library would cut 2.5 to 2 and wrap a number beyond the type's range.
        if (!value_.is_number_integer()) Fail("must be a whole number");
        const bool fits = value_.is_number_unsigned()
                              ? value_.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<T>::max())
                              : value_.get<std::int64_t>() >= std::int64_t(std::numeric_limits<T>::min()) &&
                                    value_.get<std::int64_t>() <= std::int64_t(std::numeric_limits<T>::max());
        if (!fits) {
            Fail("must be a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                 std::to_string(std::numeric_limits<T>::max()));
        }
        return value_.get<T>();
    } else {
        try {
            return value_.get<T>();
        } catch (const nlohmann::json::exception& e) {
            Fail(Message(e));
        }
    }
}

/// `read(JsonReader)` on a whole document: its result, or nothing with the fault's text in `error`.
template <class Read>
auto ReadJsonDocument(const nlohmann::json& json, std::string& error, Read&& read)
    -> std::optional<std::invoke_result_t<Read, const JsonReader&>> {
    try {
        return read(JsonReader(json));
    } catch (const JsonFault& fault) {
        error = fault.Text();
        return std::nullopt;
    }
}

/// The JSON resource at `path` read by `read`. A missing or unparsable file, or a fault in it, is
/// one log line naming `kind` ("material", "UI package"...) and the path; nothing then.
template <class Read>
auto LoadJsonDocument(const Resources& resources, Log& log, std::string_view kind, std::string_view path, Read&& read)
    -> std::optional<std::invoke_result_t<Read, const JsonReader&>> {
    auto json = resources.LoadJson(path);  // logs a missing or unparsable file itself
    if (!json) return std::nullopt;
    std::string error;
    auto result = ReadJsonDocument(*json, error, std::forward<Read>(read));
    if (!result) log.Error(std::string(kind) + " " + std::string(path) + " is malformed: " + error);
    return result;
}

}  // namespace engine
