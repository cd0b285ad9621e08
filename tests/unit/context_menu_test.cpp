/*
 * Checks context_menu_fates, which decides for each item WebKit offers whether it is kept and what
 * label it gets. The `shown` helper turns those decisions into the labels a user would see, and
 * each case compares them with the expected menu for one place in the page. Kept items use either
 * a label from this code or WebKit's stock label. Separators left with nothing kept between them
 * disappear.
 */
#include "shell/gtk/context_menu.hpp"

#include <gtest/gtest.h>

#include <string>

namespace fernleaf::gtk {
namespace {

// A separator is marked by the flag and carries NO_ACTION; `item` builds the matching
// non-separator entry for any action.
constexpr OfferedItem kSeparator{WEBKIT_CONTEXT_MENU_ACTION_NO_ACTION, true};
constexpr OfferedItem item(WebKitContextMenuAction action) { return {action, false}; }

// The menu as it would be shown: each kept item's label (ours, or "<stock N>"
// for WebKit's own), "--" for a separator.
std::vector<std::string> shown(std::span<const OfferedItem> offered) {
  // The fates run parallel to `offered`, one for each item. The size check guards the indexing
  // below.
  const auto fates = context_menu_fates(offered);
  EXPECT_EQ(fates.size(), offered.size());
  std::vector<std::string> labels;
  for (size_t i = 0; i < offered.size(); ++i) {
    // The separator test comes before the label test, so a kept separator always shows as "--". A
    // null label means WebKit's own label stays, which is shown here by the action's number.
    if (!fates[i].kept) continue;
    if (offered[i].separator) labels.emplace_back("--");
    else if (fates[i].label != nullptr) labels.emplace_back(fates[i].label);
    else labels.push_back("<stock " + std::to_string(offered[i].action) + ">");
  }
  return labels;
}

// Builds the same string that `shown` produces for a stock item, so expected lists can name
// actions instead of numbers.
std::string stock(WebKitContextMenuAction action) { return "<stock " + std::to_string(action) + ">"; }

TEST(ContextMenu, KeepsSpellingAndEditingAndDropsNavigationLinksAndDownloads) {
  struct Case {
    const char* where;
    std::vector<OfferedItem> offered;
    std::vector<std::string> expected;
  };
  // In the first case, Ignore and Learn are relabelled, while guesses and edit actions keep stock
  // labels. FONT_MENU is dropped, which leaves two separators side by side, and they become one.
  // In the last case, RELOAD and GO_BACK are dropped, and leading, trailing and doubled separators
  // go. That leaves ten items as Copy, "--", Select All.
  const Case cases[] = {
      {"a misspelled word in an editor",
       {item(WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS), item(WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS), kSeparator,
        item(WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING), item(WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING), kSeparator,
        item(WEBKIT_CONTEXT_MENU_ACTION_CUT), item(WEBKIT_CONTEXT_MENU_ACTION_COPY),
        item(WEBKIT_CONTEXT_MENU_ACTION_PASTE), item(WEBKIT_CONTEXT_MENU_ACTION_DELETE), kSeparator,
        item(WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL), kSeparator, item(WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU),
        kSeparator, item(WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS), item(WEBKIT_CONTEXT_MENU_ACTION_UNICODE)},
       {stock(WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS), stock(WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS), "--",
        "Ignore", "Add to dictionary", "--", stock(WEBKIT_CONTEXT_MENU_ACTION_CUT),
        stock(WEBKIT_CONTEXT_MENU_ACTION_COPY), stock(WEBKIT_CONTEXT_MENU_ACTION_PASTE),
        stock(WEBKIT_CONTEXT_MENU_ACTION_DELETE), "--", stock(WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL), "--",
        stock(WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS), stock(WEBKIT_CONTEXT_MENU_ACTION_UNICODE)}},
      {"a misspelled word with no suggestion",
       {item(WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND), kSeparator, item(WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING),
        item(WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING)},
       {stock(WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND), "--", "Ignore", "Add to dictionary"}},
      {"the page's background: nothing to show",
       {item(WEBKIT_CONTEXT_MENU_ACTION_GO_BACK), item(WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD),
        item(WEBKIT_CONTEXT_MENU_ACTION_STOP), item(WEBKIT_CONTEXT_MENU_ACTION_RELOAD)},
       {}},
      {"a link with selected text: copy only",
       {item(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK), item(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW),
        item(WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK), item(WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD),
        kSeparator, item(WEBKIT_CONTEXT_MENU_ACTION_COPY)},
       {stock(WEBKIT_CONTEXT_MENU_ACTION_COPY)}},
      {"an image",
       {item(WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW), item(WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK),
        item(WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD),
        item(WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD)},
       {}},
      {"separators left with nothing between them go",
       {kSeparator, item(WEBKIT_CONTEXT_MENU_ACTION_COPY), kSeparator, item(WEBKIT_CONTEXT_MENU_ACTION_RELOAD),
        kSeparator, kSeparator, item(WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL), kSeparator,
        item(WEBKIT_CONTEXT_MENU_ACTION_GO_BACK), kSeparator},
       {stock(WEBKIT_CONTEXT_MENU_ACTION_COPY), "--", stock(WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(shown(c.offered), c.expected);
  }
}

}  // namespace
}  // namespace fernleaf::gtk
