#pragma once
// Spell checking in the web view, in the person's languages: those of the
// locale that the system has dictionaries for (enchant's), else English.

#include <webkit2/webkit2.h>

namespace fernleaf::gtk {

// Switches spell checking on for every view of `context`.
void enable_spell_checking(WebKitWebContext* context);

}  // namespace fernleaf::gtk
