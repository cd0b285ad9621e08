#pragma once
// Which languages the web view checks spelling in: the person's own, as the
// locale names them, each as a dictionary the system has; English when none
// of them has one. Pure: the environment and the dictionaries are given.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace fernleaf {

// The locale variables as the environment has them; empty when unset.
struct LocaleVariables {
  std::string language;     // LANGUAGE: "de_AT:de:en", a list of preferences
  std::string lc_all;       // LC_ALL
  std::string lc_messages;  // LC_MESSAGES
  std::string lang;         // LANG
};

struct Dictionaries {
  // Whether the spell checker can load a dictionary for the tag ("de_AT", "de").
  std::function<bool(const std::string& tag)> exists;
  // Every dictionary installed, by tag, for a language whose own territory has none.
  std::vector<std::string> installed;
};

// Used when no language of the locale has a dictionary.
inline constexpr std::string_view kFallbackSpellingLanguage = "en_US";

// The languages in the locale's order of preference, without repeats, never
// empty. LANGUAGE counts only beside a locale other than C or POSIX, as
// gettext reads it.
std::vector<std::string> spelling_languages(const LocaleVariables& locale, const Dictionaries& dictionaries);

}  // namespace fernleaf
