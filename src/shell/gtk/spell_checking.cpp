/*
 * Picks the spell-checking languages from the locale variables and the dictionaries enchant
 * reports, and hands them to a WebKit context. choose_languages opens an enchant broker and lets
 * spelling_languages test and list dictionaries through it. The broker is freed only after that
 * call returns, because the exists callback captures it.
 */
#include "shell/gtk/spell_checking.hpp"

#include <enchant.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/spelling_languages.hpp"

namespace fernleaf::gtk {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The dictionaries WebKit's checker will find: it asks enchant too, in this process.
std::vector<std::string> choose_languages() {
  const LocaleVariables locale{environment("LANGUAGE"), environment("LC_ALL"), environment("LC_MESSAGES"),
                               environment("LANG")};
  EnchantBroker* broker = enchant_broker_init();
  // Without a broker, no dictionary is found and none is listed, so spelling_languages decides
  // from the locale alone.
  if (broker == nullptr) return spelling_languages(locale, Dictionaries{[](const std::string&) { return false; }, {}});
  Dictionaries dictionaries;
  dictionaries.exists = [broker](const std::string& tag) { return enchant_broker_dict_exists(broker, tag.c_str()) != 0; };
  enchant_broker_list_dicts(
      broker,
      +[](const char* tag, const char*, const char*, const char*, void* installed) {
        static_cast<std::vector<std::string>*>(installed)->emplace_back(tag);
      },
      &dictionaries.installed);
  auto languages = spelling_languages(locale, dictionaries);
  enchant_broker_free(broker);
  return languages;
}

}  // namespace

void enable_spell_checking(WebKitWebContext* context) {
  const std::vector<std::string> languages = choose_languages();
  std::vector<const char*> tags;
  for (const auto& language : languages) tags.push_back(language.c_str());
  // WebKit reads the array up to a null entry. The pointers borrow from `languages`, which
  // outlives the call.
  tags.push_back(nullptr);
  webkit_web_context_set_spell_checking_languages(context, tags.data());
  webkit_web_context_set_spell_checking_enabled(context, TRUE);
}

}  // namespace fernleaf::gtk
