#pragma once

#include <functional>
#include <string>

struct _sItemData;
class CSceneBase;

namespace engine {
class MenuItemSprite;
class Node;
}

// What the attendance and stamp event boards share: a slot's reward texts, its three marks
// (3 complete, 4 today, 5 check) and today's stamp animation over a modal layer.
namespace stamp_board {

constexpr int kMarkComplete = 3, kMarkToday = 4, kMarkCheck = 5;
constexpr int kModalTag = 400022;
// From the start of today's stamp to its end.
constexpr float kStampSeconds = 2.7f;

// The reward's icon: the unit's grade icon for a unit item, else the shop's item icon. Its amount
// is ItemAmountText(item, eAmountStyle::Board).
std::string RewardIconFrame(const _sItemData& item);

// A slot button of the frame stem, tagged n, without a handler, added to the menu; null when it
// cannot be made.
engine::MenuItemSprite* AddSlot(engine::Node* menu, int n, const char* frameStem);
// The three marks on the slot, hidden (or shown at opacity 0).
void AddMarks(engine::Node* slot, bool hidden);
// A collected slot: its complete and check marks shown.
void ShowCollected(engine::Node* slot);

// What the modal shows of the reward: the icon frame and (when not empty) the amount.
struct ShownReward {
  std::string icon, amount;
};
// Today's stamp on the slot with a modal (kModalTag, z 100) on the scene swallowing touches,
// the reward shown on it when given; `done` runs after kStampSeconds, once the modal is gone.
void RunStamp(CSceneBase* scene, engine::Node* slot, const ShownReward* reward, std::function<void()> done);

}  // namespace stamp_board
