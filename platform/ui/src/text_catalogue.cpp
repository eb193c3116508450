/*
 * Finds UI texts by key in per-language folders of JSON files and fills in their arguments. A
 * language is read on first use and cached in loaded_, and a lookup tries the current language,
 * then the fallback, then shows the key itself. Counted texts also pick a number form by language
 * and count. Changes of folder, language or fallback raise generation_, so that holders of a
 * resolved text can tell that it is out of date.
 */
#include "ui/text_catalogue.h"

#include <algorithm>

#include "engine/app_context.h"
#include "engine/json_reader.h"

namespace ui {

namespace {

const std::set<std::string, std::less<>> kFormNames = {"zero", "one", "two", "few", "many", "other"};

// The languages whose counted texts take one form for every count.
const std::set<std::string, std::less<>> kOneFormLanguages = {"zh", "ja", "ko"};

// A language folder's name: lower-case letters and '-' only, so it never walks elsewhere.
bool IsLanguageName(std::string_view language) {
    // Dots and slashes are refused because the name is joined into a folder path.
    return !language.empty() && language.size() <= 16 &&
           std::all_of(language.begin(), language.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}

}  // namespace

TextCatalogue::TextCatalogue(engine::AppContext& context)
    : log_(context.GetEngine().GetLog()), resources_(context.GetEngine().GetResources()) {}

void TextCatalogue::SetFallback(std::string language) {
    fallback_ = std::move(language);
    ++generation_;
}

void TextCatalogue::SetFolder(std::string folder) {
    folder_ = std::move(folder);
    // Cached texts and the record of reported keys both belong to the old folder; clearing them
    // makes the next lookup read again and lets missing keys be reported anew. It also ends the
    // life of any Forms pointer that Find returned.
    loaded_.clear();
    reported_.clear();
    ++generation_;
}

bool TextCatalogue::SetLanguage(std::string_view language) {
    // The shortcut needs a language that was set explicitly. While language_ is empty, even a name
    // equal to Language() goes through the check below and is then stored.
    if (language == Language() && !language_.empty()) return true;
    // Asking for the texts loads them, so a language is accepted only if at least one text could
    // be read. On failure neither the language nor the generation changes.
    if (!IsLanguageName(language) || TextsOf(std::string(language)).empty()) {
        log_.Error("no texts for the language \"" + engine::Quoted(language) + "\" in " + folder_ + ": the language stays " +
                   Language());
        return false;
    }
    language_ = std::string(language);
    ++generation_;
    return true;
}

// Const for callers, yet it fills the loaded_ cache. An empty result is cached as well, so a bad
// name or an empty folder is not tried again until SetFolder clears the cache.
const TextCatalogue::Texts& TextCatalogue::TextsOf(const std::string& language) const {
    if (auto found = loaded_.find(language); found != loaded_.end()) return found->second;
    Texts texts;
    if (IsLanguageName(language)) {
        for (const auto& path : resources_.List(folder_ + "/" + language, engine::Resources::kJsonExtensions)) {
            // The last part of the path prefixes its keys: a path ending in "/menu" with a member
            // "title" gives "menu.title". Without a slash, npos + 1 wraps to 0 and the whole path
            // is the group.
            const std::string group = path.substr(path.rfind('/') + 1);
            auto read = engine::LoadJsonDocument(resources_, log_, "text catalogue", path, [&](const engine::JsonReader& in) {
                Texts file;
                in.ForEachMember([&](const std::string& name, const engine::JsonReader& value) {
                    Forms forms;
                    if (value.Json().is_string()) {
                        // A plain string is stored as the "other" form, so later code handles
                        // plain and counted texts alike.
                        forms.emplace("other", value.Get<std::string>());
                    } else {
                        value.ExpectObject("a text is a string or an object of number forms");
                        value.ForEachMember([&](const std::string& form, const engine::JsonReader& text) {
                            if (!kFormNames.contains(form)) text.Fail("unknown number form (zero, one, two, few, many, other)");
                            forms.emplace(form, text.Get<std::string>());
                        });
                        // Lookup reads "other" without checking, so a text lacking it must not get
                        // into the catalogue.
                        if (!forms.contains("other")) value.Fail("a counted text needs its \"other\" form");
                    }
                    file.emplace(group + "." + name, std::move(forms));
                });
                return file;
            });
            // A malformed file is left out whole (one line said why); the rest of the language stands.
            if (read) texts.merge(*read);
        }
    }
    return loaded_.emplace(language, std::move(texts)).first->second;
}

// Returns null when neither language has the key. The pointer leads into the loaded_ cache.
const TextCatalogue::Forms* TextCatalogue::Find(std::string_view key) const {
    const auto& shown = TextsOf(Language());
    if (auto found = shown.find(key); found != shown.end()) return &found->second;
    // A missing key is logged on its first miss, since texts may be asked for again and again. The
    // message waits until the fallback has been searched, so it can say what is shown instead.
    const bool reportedBefore = reported_.contains(key);
    if (!reportedBefore) reported_.emplace(key);
    const auto& fallback = TextsOf(fallback_);
    auto found = fallback.find(key);
    if (!reportedBefore) {
        log_.Error("no text \"" + engine::Quoted(key) + "\" in the language " + Language() +
                   (found != fallback.end() ? ": showing the " + fallback_ + " text" : ": showing the key"));
    }
    return found != fallback.end() ? &found->second : nullptr;
}

std::string TextCatalogue::Lookup(std::string_view key, std::optional<long long> count, const TextArgs& args) const {
    const Forms* forms = Find(key);
    if (forms == nullptr) return std::string(key);
    // The starting choice, kept when there is no count or the text has no entry for the count's
    // form.
    const std::string* text = &forms->at("other");
    TextArgs filled = args;
    if (count) {
        if (auto form = forms->find(PluralForm(Language(), *count)); form != forms->end()) text = &form->second;
        // Added last, and Fill takes the first match, so an "n" passed by the caller wins over the
        // count.
        filled.emplace_back("n", std::to_string(*count));
    }
    return Fill(*text, filled);
}

std::string TextCatalogue::Text(std::string_view key, const TextArgs& args) const {
    return Lookup(key, std::nullopt, args);
}

std::string TextCatalogue::Count(std::string_view key, long long count, const TextArgs& args) const {
    return Lookup(key, count, args);
}

std::string TextCatalogue::Resolve(const LocalText& text) const { return Lookup(text.key, text.count, text.args); }

// Looks at the current language alone and, unlike Find, logs nothing; Known also accepts a key the
// fallback has.
bool TextCatalogue::Has(std::string_view key) const {
    const auto& shown = TextsOf(Language());
    return shown.find(key) != shown.end();
}

bool TextCatalogue::Known(std::string_view key) const {
    const auto& fallback = TextsOf(fallback_);
    return Has(key) || fallback.find(key) != fallback.end();
}

std::string_view TextCatalogue::PluralForm(std::string_view language, long long count) {
    // Drops the region: "zh-tw" becomes "zh" and takes "other" for every count. Without a '-',
    // substr up to npos keeps the whole name. For "en", 1 gives "one", while 0 and 2 give "other".
    const std::string_view base = language.substr(0, language.find('-'));
    if (kOneFormLanguages.contains(base)) return "other";
    return count == 1 ? "one" : "other";
}

// Replaces each {name} that has an argument, in a single pass, so braces inside an inserted value
// are not expanded again. With n = 3, "{n} of {max}" becomes "3 of {max}".
std::string TextCatalogue::Fill(std::string_view text, const TextArgs& args) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view name = text.substr(i + 1, close - i - 1);
                auto arg = std::find_if(args.begin(), args.end(), [&](const auto& a) { return a.first == name; });
                if (arg != args.end()) {
                    out += arg->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        // An unmatched '{' is copied alone and the scan resumes right behind it, so "{a{n}" with n
        // = 3 still yields "{a3".
        out += text[i++];
    }
    return out;
}

}  // namespace ui
