/*
 * Draws the parts that stamp slots have in common and plays the stamp of the day. AddSlot and
 * AddMarks prepare a slot whose three marks are found again by tag; ShowCollected turns two of
 * them on at once, while RunStamp brings them in over 2.7 seconds. RunStamp starts its actions
 * together and does not wait for them, so their delays alone keep them in step. The check mark's
 * action comes last: it removes the modal and then calls the caller's function.
 */
#include "panels/social/StampBoard.h"

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "data/tables/ShopRecords.h"
#include "data/tables/UnitRecords.h"
#include "engine/Actions.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "platform/popups/PanelModal.h"
#include "ui/SceneBase.h"
#include "ui/UIGenerator.h"
#include "ui/rows/ItemIcon.h"
#include "ui/rows/RowParts.h"

namespace stamp_board {

namespace {

constexpr int8_t kKindUnit = 16;
constexpr int kModalZ = 100;
constexpr const char* kComplete = "image_basecamp_ui_main_panel_attendance_slot_complete.png";
constexpr const char* kToday = "image_basecamp_ui_main_panel_attendance_slot_today.png";
constexpr const char* kCheck = "image_basecamp_ui_main_panel_attendance_check.png";
constexpr const char* kRewardBackground = "image_basecamp_ui_main_panel_attendance_reward_bg.png";

// Both ways the mark starts unseen; ShowCollected and RunStamp set visibility and opacity
// together, so they work with either.
void Mark(engine::Node* slot, int tag, const char* frame, bool hidden) {
  engine::Sprite* mark = rows::AddSprite(slot, tag, frame, {50, 50}, 1);
  if (mark == nullptr) return;
  if (hidden) {
    mark->setVisible(false);
  } else {
    mark->setOpacity(0);
  }
}

engine::Sprite* MarkOf(engine::Node* slot, int tag) { return dynamic_cast<engine::Sprite*>(slot->getChildByTag(tag)); }

// A reward part on the modal: from scale 1.2 and opacity 0, in after the delay, held, out.
void Pop(engine::Node* node, float delay, float hold, bool scaled) {
  node->setOpacity(0);
  engine::FiniteTimeAction* in = engine::FadeIn::create(0.2f);
  if (scaled) {
    node->setScale(1.2f);
    in = engine::Spawn::create({engine::ScaleTo::create(0.2f, 1.0f), in});
  }
  node->runAction(engine::Sequence::create(
      {engine::DelayTime::create(delay), in, engine::DelayTime::create(hold), engine::FadeOut::create(0.2f)}));
}

}  // namespace

std::string RewardIconFrame(const _sItemData& item) {
  const CDataFileLoader& data = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  if (item.kind == kKindUnit) {
    const _sUnit_Spec_Data* spec = data.GetUnitSpecData(item.UnitSpecId());
    // A unit without a spec falls back to the frame of grade 0.
    return FormatText("image_common_icon_icon_grade_%d.png", {int(spec ? spec->grade : 0)});
  }
  return ItemIconFrame(item);
}

engine::MenuItemSprite* AddSlot(engine::Node* menu, int n, const char* frameStem) {
  if (menu == nullptr) return nullptr;
  engine::MenuItemSprite* slot =
      CUIGenerator::CreateButton(menu, n, 0, 0, 0, 0, 0.5f, 0.5f, frameStem, nullptr, nullptr, "", 24, rows::rgb(255, 255, 255));
  if (slot) menu->addChild(slot, 0, n);
  return slot;
}

void AddMarks(engine::Node* slot, bool hidden) {
  Mark(slot, kMarkComplete, kComplete, hidden);
  Mark(slot, kMarkToday, kToday, hidden);
  Mark(slot, kMarkCheck, kCheck, hidden);
}

void ShowCollected(engine::Node* slot) {
  // The today mark stays out: it belongs to the running stamp.
  for (int tag : {kMarkComplete, kMarkCheck}) {
    if (engine::Sprite* mark = MarkOf(slot, tag)) {
      mark->setVisible(true);
      mark->setOpacity(255);
    }
  }
}

void RunStamp(CSceneBase* scene, engine::Node* slot, const ShownReward* reward, std::function<void()> done) {
  CPanelModal* modal = scene ? CPanelModal::create(scene) : nullptr;
  if (modal) {
    // Leaves one modal under the tag, so that a later removal by tag takes away the right one.
    if (engine::Node* old = scene->getChildByTag(kModalTag)) old->removeFromParent();
    scene->addChild(modal, kModalZ, kModalTag);
  }
  if (engine::Sprite* today = slot ? MarkOf(slot, kMarkToday) : nullptr) {
    today->setVisible(true);
    today->setOpacity(255);
    // Dips to 120 and returns, then starts to fade at 0.4 + 0.1 + 0.2 + 1.8 = 2.5 seconds, just as
    // the complete mark below fades in over the same 0.1.
    today->runAction(engine::Sequence::create({engine::DelayTime::create(0.4f), engine::FadeTo::create(0.1f, 120),
                                               engine::FadeIn::create(0.2f), engine::DelayTime::create(1.8f),
                                               engine::FadeOut::create(0.1f)}));
  }
  if (engine::Sprite* complete = slot ? MarkOf(slot, kMarkComplete) : nullptr) {
    complete->setVisible(true);
    complete->setOpacity(0);
    complete->runAction(engine::Sequence::create({engine::DelayTime::create(2.5f), engine::FadeIn::create(0.1f)}));
  }
  if (modal && reward) {
    // The background is gone after 1.0 + 0.2 + 1.0 + 0.2 = 2.4 seconds, and the icon and amount
    // lie within that, from 1.2 to 2.2, so the modal is empty again before the check starts at
    // 2.5.
    if (engine::Sprite* back = rows::AddSprite(modal, 0, kRewardBackground, {50, 50})) Pop(back, 1.0f, 1.0f, true);
    if (engine::Sprite* icon = rows::AddSprite(modal, 0, reward->icon.c_str(), {50, 52})) Pop(icon, 1.2f, 0.6f, true);
    if (!reward->amount.empty()) {
      if (engine::LabelTTF* amount = rows::AddLabel(modal, 0, reward->amount, {50, 42}, {30, rows::rgb(255, 255, 255)})) {
        Pop(amount, 1.2f, 0.6f, false);
      }
    }
  }
  // The check closes the stamp: the modal goes before `done` runs. The check is the slot's;
  // without one the scene's own timer ends the stamp.
  auto finish = [scene, done = std::move(done)] {
    if (scene) scene->removeChildByTag(kModalTag);
    if (done) done();
  };
  engine::Sprite* check = slot ? MarkOf(slot, kMarkCheck) : nullptr;
  engine::Node* runner = check ? static_cast<engine::Node*>(check) : static_cast<engine::Node*>(scene);
  if (check) {
    check->setVisible(true);
    check->setOpacity(0);
    check->setScale(1.5f);
  }
  // With neither a check nor a scene nothing could run the timer, so the stamp ends at once and
  // done still runs.
  if (runner == nullptr) return finish();
  // Either form takes 0.2 seconds, so 2.5 + 0.2 gives kStampSeconds with or without the check
  // mark.
  engine::FiniteTimeAction* land = check ? static_cast<engine::FiniteTimeAction*>(engine::Spawn::create(
                                               {engine::ScaleTo::create(0.2f, 1.0f), engine::FadeIn::create(0.2f)}))
                                         : engine::DelayTime::create(0.2f);
  runner->runAction(engine::Sequence::create({engine::DelayTime::create(2.5f), land, engine::CallFunc::create(finish)}));
}

}  // namespace stamp_board
