/*
 * Checks how spelling_languages turns the locale variables into the installed dictionary tags to
 * spell with. Each case pairs a locale and a list of installed tags, which installed() wraps the
 * way enchant reports them, with the tags expected in order. The cases cover which variable wins,
 * LANGUAGE's ordered list, the en_US fallback and how a locale maps onto a dictionary of another
 * territory.
 */
#include "host/spelling_languages.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace fernleaf {
namespace {

// Dictionaries as enchant reports them: a tag exists when it is installed,
// or when its language alone is ("de_AT" is served by "de").
Dictionaries installed(std::vector<std::string> tags) {
  return Dictionaries{[tags](const std::string& tag) {
                        const auto has = [&](const std::string& t) {
                          return std::find(tags.begin(), tags.end(), t) != tags.end();
                        };
                        // The part before the first underscore is the language alone, so "de_AT"
                        // is found when only "de" is installed; a tag with no underscore gives
                        // npos, takes the whole tag and just repeats the first check.
                        return has(tag) || has(tag.substr(0, tag.find('_')));
                      },
                      tags};
}

TEST(SpellingLanguages, FollowTheLocaleToTheDictionariesTheSystemHas) {
  struct Case {
    const char* what;
    // Fields in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as the second case shows: LC_ALL's
    // "fr_FR" wins over LC_MESSAGES's "de_DE" and LANG's "en_US".
    LocaleVariables locale;
    std::vector<std::string> dictionaries;
    // The tags spelling_languages must return, in order; en_US is the answer for C, POSIX, an
    // empty locale, no matching dictionary, and even when no dictionary is installed at all.
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"LANG with its codeset", {"", "", "", "de_DE.UTF-8"}, {"de_DE", "en_US"}, {"de_DE"}},
      {"LC_ALL over LC_MESSAGES over LANG", {"", "fr_FR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"},
       {"de_DE", "en_US", "fr_FR"}, {"fr_FR"}},
      {"LC_MESSAGES over LANG", {"", "", "de_DE.UTF-8", "en_US.UTF-8"}, {"de_DE", "en_US"}, {"de_DE"}},
      {"LANGUAGE's list in its order, repeats dropped", {"nl_NL:de:nl", "", "", "de_DE.UTF-8"},
       {"de_DE", "en_US", "nl_NL"}, {"nl_NL", "de_DE"}},
      {"LANGUAGE ignored beside the C locale", {"de_DE", "", "", "C.UTF-8"}, {"de_DE"}, {"en_US"}},
      {"LANGUAGE ignored with no locale at all", {"de_DE", "", "", ""}, {"de_DE"}, {"en_US"}},
      {"a language without a dictionary is left out", {"pt_BR:de_DE", "", "", "pt_BR.UTF-8"}, {"de_DE"},
       {"de_DE"}},
      {"nothing matches: English", {"", "", "", "pt_BR.UTF-8"}, {"de_DE"}, {"en_US"}},
      {"POSIX: English", {"", "", "", "POSIX"}, {"de_DE", "en_US"}, {"en_US"}},
      {"no dictionaries at all: still English", {"", "", "", "de_DE.UTF-8"}, {}, {"en_US"}},
      {"a territory with no dictionary of its own takes the language's home one", {"", "", "", "de_CH.UTF-8"},
       {"de_AT", "de_DE"}, {"de_DE"}},
      {"else the first of its language by name", {"", "", "", "en_IE.UTF-8"}, {"en_US", "en_GB"}, {"en_GB"}},
      {"a language alone is written as in the locale's territory", {"sv", "", "", "sv_SE.UTF-8"},
       {"sv_FI", "sv_SE"}, {"sv_SE"}},
      {"a language alone of another locale takes its home territory's dictionary", {"fr:de", "", "", "de_AT.UTF-8"},
       {"de_AT", "fr_BE", "fr_FR"}, {"fr_FR", "de_AT"}},
      {"a language-only dictionary serves its territories", {"", "", "", "eo_XX.UTF-8"}, {"eo"}, {"eo_XX"}},
      {"modifier and odd case are normalised", {"", "", "", "ca_es@valencia"}, {"ca_ES"}, {"ca_ES"}},
      {"a hyphenated tag", {"en-GB:en", "", "", "en_GB.UTF-8"}, {"en_GB", "en_US"}, {"en_GB"}},
  };
  // SCOPED_TRACE labels any failure with the case's description, since every case runs in the one
  // test.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(spelling_languages(c.locale, installed(c.dictionaries)), c.expected);
  }
}

}  // namespace
}  // namespace fernleaf
