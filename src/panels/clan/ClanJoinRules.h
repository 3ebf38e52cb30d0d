#pragma once

#include <cstdint>

// What the clan ranking and the clan search do on a join, a cancel and a creation: the two
// panels share the rules and differ in these titles, texts, callback ids and nodes.
struct ClanJoinRules {
  // Callback ids of the panel's questions.
  unsigned long freeJoinId;          // "join this clan at once?" (OK sends the join)
  unsigned long cancelFromJoinId;    // the join button pressed while an application is pending
  unsigned long cancelQuestionId;    // the cancel button
  unsigned long createAfterCancelId; // creating a clan while an application is pending
  unsigned long shopId;              // OK opens the shop at the credit category
  int cancelTitle;                   // UI text of the cancel button's question
  // Short of the creation fee: true asks through the clan dialog's fee page, false through the
  // shop's credit-shortage popup.
  bool shortageThroughClanDialog;
  // The layout: list, mode switch, button group, join and cancel buttons, own rank label (in
  // switch child 1); whether the buttons are also enabled and disabled with their visibility.
  int buttonGroup, joinButton, cancelButton, rankLabel;
  bool enableButtons;
};

inline constexpr ClanJoinRules kRankingJoinRules{2, 6, 4, 5, 3, 110, true, 2200, 2202, 2203, 2101, false};
inline constexpr ClanJoinRules kSearchJoinRules{1, 3, 2, 5, 4, 12931, false, 2100, 2102, 2103, 2201, true};

// The texts every join question and notice uses.
namespace clan_join_text {
inline constexpr int kJoinTitle = 12929, kCreateTitle = 12950, kCancelledTitle = 12931, kShortageTitle = 105;  // UI
inline constexpr int kCancelQuestion = 12018, kFreeJoinQuestion = 12049, kCancelNamed = 12050,                 // system
    kCreateWhileApplied = 12009, kApplied = 12015, kCancelled = 12016, kShortage = 3302;
inline constexpr uint32_t kCreationFee = 100000;
inline constexpr uint8_t kShopCreditCategory = 2;
}  // namespace clan_join_text
