#include "shell/gtk/context_menu.hpp"

#include "shell/gtk/callback_guard.hpp"

namespace fernleaf::gtk {
namespace {

ItemFate fate_of(WebKitContextMenuAction action) {
  switch (action) {
    case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
    case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
    case WEBKIT_CONTEXT_MENU_ACTION_CUT:
    case WEBKIT_CONTEXT_MENU_ACTION_COPY:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
    case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
    case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
    case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
    case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
    case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
    case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
    // Offered only where the developer tools are (builds with assertions).
    case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT: return {true};
    // Ignored for this run of the program only.
    case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING: return {true, "Ignore"};
    // Written to the person's own word list, which every program using the
    // same spell checker shares.
    case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING: return {true, "Add to dictionary"};
    default: return {false};
  }
}

// WebKit offers suggestions for the misspelled word at the caret, but ignores
// or learns only a selected word: a right click leaves the caret in the word
// and selects nothing. So the word is selected as the menu opens; the page
// has it selected before the person can pick an item, as messages to the
// page keep their order.
constexpr const char* kSelectWordAtCaret = R"JS((() => {
  const selection = getSelection();
  if (!selection || selection.rangeCount === 0 || !selection.isCollapsed) return;
  const node = selection.focusNode;
  if (!node || node.nodeType !== Node.TEXT_NODE) return;
  const words = new Intl.Segmenter(undefined, { granularity: "word" }).segment(node.data);
  for (const at of [selection.focusOffset, selection.focusOffset - 1]) {
    if (at < 0 || at >= node.data.length) continue;
    const word = words.containing(at);
    if (word && word.isWordLike) {
      selection.setBaseAndExtent(node, word.index, node, word.index + word.segment.length);
      return;
    }
  }
})();)JS";

bool offers_suggestions(std::span<const OfferedItem> offered) {
  for (const auto& item : offered)
    if (item.action == WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS ||
        item.action == WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND)
      return true;
  return false;
}

// Returns whether the menu is for a misspelled word.
bool trim(WebKitContextMenu* menu) {
  std::vector<WebKitContextMenuItem*> items;
  std::vector<OfferedItem> offered;
  for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(node->data);
    items.push_back(WEBKIT_CONTEXT_MENU_ITEM(g_object_ref(item)));
    offered.push_back({webkit_context_menu_item_get_stock_action(item),
                       webkit_context_menu_item_is_separator(item) != FALSE});
  }
  const auto fates = context_menu_fates(offered);
  webkit_context_menu_remove_all(menu);
  for (size_t i = 0; i < items.size(); ++i) {
    if (!fates[i].kept) continue;
    webkit_context_menu_append(menu, fates[i].label != nullptr ? webkit_context_menu_item_new_from_stock_action_with_label(
                                                                     offered[i].action, fates[i].label)
                                                               : items[i]);
  }
  for (auto* item : items) g_object_unref(item);
  return offers_suggestions(offered);
}

}  // namespace

std::vector<ItemFate> context_menu_fates(std::span<const OfferedItem> offered) {
  std::vector<ItemFate> fates(offered.size(), ItemFate{false});
  // The separator waiting for a kept item after it; none at offered.size().
  size_t waiting = offered.size();
  bool kept_any = false;
  for (size_t i = 0; i < offered.size(); ++i) {
    if (offered[i].separator) {
      if (kept_any && waiting == offered.size()) waiting = i;
      continue;
    }
    fates[i] = fate_of(offered[i].action);
    if (!fates[i].kept) continue;
    if (waiting != offered.size()) fates[waiting] = ItemFate{true};
    waiting = offered.size();
    kept_any = true;
  }
  return fates;
}

void trim_context_menus(WebKitWebView* view) {
  g_signal_connect(view, "context-menu",
                   G_CALLBACK(+[](WebKitWebView* view, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                  gpointer) -> gboolean {
                     gboolean hidden = TRUE;
                     guarded("a right-click menu", [&] {
                       if (trim(menu)) {
                         webkit_web_view_evaluate_javascript(view, kSelectWordAtCaret, -1, nullptr, nullptr, nullptr,
                                                             nullptr, nullptr);
                       }
                       hidden = webkit_context_menu_get_n_items(menu) == 0;
                     });
                     return hidden;
                   }),
                   nullptr);
}

}  // namespace fernleaf::gtk
