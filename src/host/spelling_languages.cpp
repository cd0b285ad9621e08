#include "host/spelling_languages.hpp"

#include <algorithm>
#include <optional>

#include "support/ascii_fold.hpp"

namespace fernleaf {
namespace {

// "de_AT.UTF-8@euro" → "de_AT"; "en-gb" → "en_GB"; nothing for C and POSIX.
std::optional<std::string> language_tag(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  std::string tag;
  bool territory = false;
  for (char c : name) {
    if (c == '-' || c == '_') {
      territory = true;
      tag += '_';
    } else {
      tag += territory ? ascii_upper(c) : ascii_lower(c);
    }
  }
  return tag;
}

std::vector<std::string> split(std::string_view list, char separator) {
  std::vector<std::string> parts;
  while (!list.empty()) {
    const size_t end = std::min(list.find(separator), list.size());
    if (end > 0) parts.emplace_back(list.substr(0, end));
    list.remove_prefix(std::min(end + 1, list.size()));
  }
  return parts;
}

// The locale's languages, most preferred first.
std::vector<std::string> preferred_tags(const LocaleVariables& locale) {
  const std::string& messages = !locale.lc_all.empty()        ? locale.lc_all
                                : !locale.lc_messages.empty() ? locale.lc_messages
                                                              : locale.lang;
  const auto own = language_tag(messages);
  if (!own) return {};
  const std::string own_language = own->substr(0, own->find('_'));
  std::vector<std::string> tags;
  for (const auto& entry : split(locale.language, ':')) {
    auto tag = language_tag(entry);
    if (!tag) continue;
    // A language alone ("sv") is written as in the locale's territory when the locale has that language.
    tags.push_back(*tag == own_language ? *own : std::move(*tag));
  }
  if (tags.empty()) tags.push_back(*own);
  return tags;
}

// The dictionary that serves `tag`: its own, else one of the same language,
// the language's home territory first ("de" → "de_DE"), else the first by name.
std::optional<std::string> dictionary_for(const std::string& tag, const Dictionaries& dictionaries) {
  if (dictionaries.exists(tag)) return tag;
  const std::string language = tag.substr(0, tag.find('_'));
  std::string home = language + "_";
  for (char c : language) home += ascii_upper(c);
  std::vector<std::string> same_language;
  for (const auto& installed : dictionaries.installed)
    if (installed.rfind(language + "_", 0) == 0) same_language.push_back(installed);
  if (same_language.empty()) return std::nullopt;
  if (std::find(same_language.begin(), same_language.end(), home) != same_language.end()) return home;
  return *std::min_element(same_language.begin(), same_language.end());
}

}  // namespace

std::vector<std::string> spelling_languages(const LocaleVariables& locale, const Dictionaries& dictionaries) {
  std::vector<std::string> languages;
  for (const auto& tag : preferred_tags(locale)) {
    auto dictionary = dictionary_for(tag, dictionaries);
    if (dictionary && std::find(languages.begin(), languages.end(), *dictionary) == languages.end())
      languages.push_back(std::move(*dictionary));
  }
  if (languages.empty()) languages.emplace_back(kFallbackSpellingLanguage);
  return languages;
}

}  // namespace fernleaf
