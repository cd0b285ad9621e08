#pragma once
// The web view's own right-click menu, cut down to what belongs in a notes
// app: the spell checker's suggestions, "Ignore" and "Add to dictionary", and
// editing (cut, copy, paste, select all, input methods). Navigation (back,
// reload), links, images and media are left out: the page has its own menus
// for links, and reloading or downloading has no place here.

#include <webkit2/webkit2.h>

#include <span>
#include <vector>

namespace fernleaf::gtk {

// One item of the menu WebKit offers.
struct OfferedItem {
  WebKitContextMenuAction action;
  bool separator;
};

// What becomes of an offered item: left out, or kept, under `label` when
// that is set (a stock action under our own wording).
struct ItemFate {
  bool kept;
  const char* label = nullptr;
};

// One fate per offered item. Separators stay only between kept items, one
// at a time.
std::vector<ItemFate> context_menu_fates(std::span<const OfferedItem> offered);

// Cuts every menu `view` is about to show down as above; a menu left with
// nothing is not shown. On a misspelled word, the word is selected as the
// menu opens, for "Ignore" and "Add to dictionary" to act on.
void trim_context_menus(WebKitWebView* view);

}  // namespace fernleaf::gtk
