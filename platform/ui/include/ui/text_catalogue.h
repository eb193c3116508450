#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class AppContext;
class Log;
class Resources;
}  // namespace engine

namespace ui {

class TextCatalogue;

/// Values put into a text's `{name}` placeholders, in any order.
using TextArgs = std::vector<std::pair<std::string, std::string>>;

/// A text of the catalogue as data: its key, its arguments and, for a counted text, the count
/// that picks its number form (and fills `{n}`). A text field showing one follows the language.
struct LocalText {
    std::string key;
    TextArgs args;
    std::optional<long long> count;
};

/// The texts a player reads, one catalogue per language (docs/languages.md).
///
/// A language's texts are the JSON files of `<folder>/<language>/`, one per group: the file
/// `main.json` holding `{"start": "开始游戏"}` gives the key `main.start`. A value is a string or,
/// for a counted text, an object of number forms (`{"one": "{n} life left", "other": "{n} lives
/// left"}`); `{name}` placeholders take the arguments. A key the language lacks shows the
/// fallback language's text and logs one error line the first time; a key no language has shows
/// the key itself.
class TextCatalogue {
public:
    static constexpr std::string_view kDefaultFolder = "Game/Lang";

    explicit TextCatalogue(engine::AppContext& context);

    /// The language whose texts stand in for missing ones, and the first language shown.
    void SetFallback(std::string language);
    const std::string& Fallback() const { return fallback_; }
    /// Switches to `language` ("en"); texts shown through a LocalText follow at once. A language
    /// with no files: one error line, and the language stays as it was (false).
    bool SetLanguage(std::string_view language);
    /// The language shown; the fallback until one is set.
    const std::string& Language() const { return language_.empty() ? fallback_ : language_; }
    /// Goes up whenever the language changes, so that shown texts know to take theirs again.
    std::uint64_t Generation() const { return generation_; }
    /// Where the language folders are (a resource path); the next lookup reads from there.
    void SetFolder(std::string folder);

    /// The text of `key` in the language shown, its placeholders filled.
    std::string Text(std::string_view key, const TextArgs& args = {}) const;
    /// The number form of `key` for `count` (`{n}` is the count), its placeholders filled.
    std::string Count(std::string_view key, long long count, const TextArgs& args = {}) const;
    std::string Resolve(const LocalText& text) const;
    /// Whether the language shown has `key`; Known: it or the fallback language has it.
    bool Has(std::string_view key) const;
    bool Known(std::string_view key) const;

    /// The number form a count takes in a language: "one" or "other" (English and most
    /// European languages), always "other" in Chinese, Japanese and Korean.
    static std::string_view PluralForm(std::string_view language, long long count);
    /// `text` with each `{name}` of `args` replaced by its value; other braces stay as they are.
    static std::string Fill(std::string_view text, const TextArgs& args);

private:
    /// A text's forms by name; a plain string is the single form "other".
    using Forms = std::map<std::string, std::string, std::less<>>;
    using Texts = std::map<std::string, Forms, std::less<>>;

    const Texts& TextsOf(const std::string& language) const;
    const Forms* Find(std::string_view key) const;
    std::string Lookup(std::string_view key, std::optional<long long> count, const TextArgs& args) const;

    engine::Log& log_;
    engine::Resources& resources_;
    std::string folder_{kDefaultFolder};
    std::string fallback_ = "zh";
    std::string language_;
    std::uint64_t generation_ = 1;
    mutable std::map<std::string, Texts, std::less<>> loaded_;
    mutable std::set<std::string, std::less<>> reported_;
};

}  // namespace ui
