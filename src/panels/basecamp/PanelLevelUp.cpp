/*
 * Presents a player level-up as two animated pages that advance by taps. NextStep drives it: the
 * first step fills the info page with the old and new values, the second shows this level's reward
 * or a preview of the next one, and the third closes the panel and reports to the handler. Each
 * view ends in ReadyAfter, which holds back taps through tapReady_ until its animations have had
 * their time. The views read the player's level from the client state, so the new level must be
 * stored there before the panel is created.
 */
#include "panels/basecamp/PanelLevelUp.h"

#include <algorithm>
#include <iterator>
#include <cstdio>
#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "engine/Actions.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelTTF.h"
#include "engine/Sprite.h"
#include "panels/basecamp/LevelRewards.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr uint8_t kLevelUpSound = 34;
constexpr int kCurrentRewardText = 20400;  // UI text, a format of the level
constexpr int kNextRewardText = 20401;     // UI text, a format of the next reward level
constexpr int kLevelDigitsTag = 1051;
constexpr const char* kLevelDigits = "ui/image/common/font/number/image_common_font_number_levelup.png";

unsigned PlayerLevel() { return singleton<CUserInfoMgr>::InstancePtr()->basic.Profile.Level; }

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

const _sItemPackageData* Package(uint16_t id) {
  // The cast is right only because the lookup asks for eDataType_ItemPackage, so the two must
  // change together. A null result stays null and PlaceItems handles it.
  return static_cast<const _sItemPackageData*>(
      Data().GetDataDeposit().GetData(id, eDataType_ItemPackage));
}

// Runs the actions in sequence on the node when it exists.
void Play(engine::Node* node, std::initializer_list<engine::FiniteTimeAction*> actions) {
  if (node) node->runAction(engine::Sequence::create(actions));
}

// From `scale` and transparent to full size, fading in over `seconds`.
void PopIn(engine::Node* node, float scale, float seconds, float delay = 0) {
  if (node == nullptr) return;
  // Scale and opacity are set at once, outside the sequence, so the node stays hidden during the
  // delay. A starting scale of 1.0 leaves just the fade.
  node->setScale(scale);
  node->setOpacity(0);
  Play(node, {engine::DelayTime::create(delay),
              engine::Spawn::create({engine::ScaleTo::create(seconds, 1.0f), engine::FadeIn::create(seconds)})});
}

void FadeInAfter(engine::Node* node, float delay, float seconds) {
  if (node == nullptr) return;
  node->setOpacity(0);
  Play(node, {engine::DelayTime::create(delay), engine::FadeIn::create(seconds)});
}

// A level-value row appearing at `at` seconds: its flash, then its labels.
void ShowRow(engine::Node* row, float at) {
  if (row == nullptr) return;
  // Children are found by offset from the row's own tag: row 1060 has its flash at 1064 and its
  // labels at 1061 to 1063. With `at` 0.2 the flash and the labels both start at 0.4; the flash is
  // full at 0.7, holds to 0.9 and is gone at 1.2.
  const int base = row->getTag();
  engine::Node* flash = row->getChildByTag(base + 4);
  if (flash) {
    flash->setOpacity(0);
    Play(flash, {engine::DelayTime::create(at + 0.2f), engine::FadeIn::create(0.3f),
                 engine::DelayTime::create(0.2f), engine::FadeOut::create(0.3f)});
  }
  for (int child : {base + 3, base + 1, base + 2}) FadeInAfter(row->getChildByTag(child), at + 0.2f, 0.1f);
}

}  // namespace

CPanelLevelUp* CPanelLevelUp::create(CSceneBase* scene, unsigned long callbackId,
                                     ICallBackHandler* handler) {
  auto* panel = new CPanelLevelUp;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, callbackId, handler));
}

bool CPanelLevelUp::initWithSceneBase(CSceneBase* scene, unsigned long callbackId,
                                      ICallBackHandler* handler) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(128);
  handler_ = handler;
  callbackId_ = callbackId;
  // The first step runs during creation, so the info page is filled before the panel enters. The
  // layout must already be loaded.
  NextStep();
  return true;
}

bool CPanelLevelUp::Open(uint8_t, ICallBackHandler* handler, unsigned long callbackId) {
  // Replaces just the receiver of the final report; the page shown and the step reached stay as
  // they are.
  handler_ = handler;
  callbackId_ = callbackId;
  return true;
}

void CPanelLevelUp::NextStep() {
  const uint8_t step = step_;
  // The counter moves on before the step runs and stops at 3. A tap after the report therefore
  // lands in the default case, and the handler is not called twice.
  if (step_ < 3) ++step_;
  switch (step) {
    case 0:
      CMacro::SelectComboItem(this, eInfoPage);
      SetLevelUpInfoView();
      break;
    case 1:
      CMacro::SelectComboItem(this, eRewardPage);
      // Package id 0 means this level has no reward, so the page previews the next level that has
      // one.
      if (level_rewards::RewardPackage(PlayerLevel()) != 0) {
        SetRewardCurrentView();
      } else {
        SetRewardNextView();
      }
      break;
    case 2:
      if (handler_) CloseAndReport(handler_, callbackId_, nullptr);
      break;
    default:
      break;
  }
}

void CPanelLevelUp::ReadyAfter(float seconds) {
  // A view that did not call this would leave tapReady_ true from the page before, and a tap could
  // cut its animation short.
  tapReady_ = false;
  runAction(engine::Sequence::create(
      {engine::DelayTime::create(seconds), engine::CallFunc::create([this] { EndAnimation(); })}));
}

void CPanelLevelUp::SetLevelUpInfoView() {
  const unsigned level = PlayerLevel();
  // The level is unsigned, so 0 must not be decremented. At level 12 the rows compare 11 with 12.
  const unsigned before = level == 0 ? 0 : level - 1;
  engine::Node* page = getChildByTag(eInfoPage);
  if (engine::Node* holder = FindByTagPath(page, {1050})) {
    // Digits from an earlier fill are removed by their tag so that two numbers never overlap.
    holder->removeChildByTag(kLevelDigitsTag);
    // The font image is read as cells 48 wide and 64 high starting at '0', which suits a plain
    // decimal number.
    if (engine::LabelAtlas* digits =
            engine::LabelAtlas::create(std::to_string(level), CMacro::GetAppicationFileFullPath(kLevelDigits), 48, 64, '0')) {
      digits->setAnchorPoint({0.5f, 0.5f});
      const engine::Size size = holder->getContentSize();
      digits->setPosition(size.width / 2, size.height / 2);
      holder->addChild(digits, 0, kLevelDigitsTag);
    }
  }
  SetLabelAt(page, {1060, 1061}, std::to_string(level_rewards::FirstValue(before)));
  SetLabelAt(page, {1060, 1062}, std::to_string(level_rewards::FirstValue(level)));
  SetLabelAt(page, {1070, 1071}, std::to_string(level_rewards::SecondValue(before)));
  SetLabelAt(page, {1070, 1072}, std::to_string(level_rewards::SecondValue(level)));
  // This row shows just the new value, unlike the two above with their before and after.
  SetLabelAt(page, {1080, 1081}, std::to_string(level_rewards::ThirdValue(level)));

  // The helpers above take the page as it comes, but the direct child lookups below would
  // dereference a null one.
  if (page) {
    for (int burst : {1010, 1020}) {
      engine::Node* node = page->getChildByTag(burst);
      PopIn(node, burst == 1010 ? 1.5f : 1.0f, 0.5f);
      // The rotation runs beside the pop-in as its own endless action, since a sequence could not
      // get past it. At 15 degrees a second a full turn takes 24 seconds.
      if (node) node->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 15.0f)));
    }
    PopIn(page->getChildByTag(1030), 1.5f, 0.4f);
    if (engine::Node* glow = page->getChildByTag(1040)) {
      glow->setOpacity(0);
      // The glow starts at 0.4 seconds, just as node 1030 finishes its pop-in, and is gone at 1.5.
      Play(glow, {engine::DelayTime::create(0.4f), engine::FadeIn::create(0.6f), engine::FadeOut::create(0.5f)});
    }
    ShowRow(page->getChildByTag(1060), 0.2f);
    ShowRow(page->getChildByTag(1070), 1.2f);
    ShowRow(page->getChildByTag(1080), 2.2f);
  }
  // Outside the page check, so the panel still becomes ready for taps when the page is missing.
  ReadyAfter(kInfoSeconds);
}

int CPanelLevelUp::PlaceItems(engine::Node* holder, uint16_t package, float firstDelay, float step) {
  const _sItemPackageData* record = Package(package);
  if (holder == nullptr || record == nullptr) return 0;
  // The record's count is capped at the size of its id array, so a larger figure cannot read past
  // the end.
  const int count = std::min<int>(record->itemCount, static_cast<int>(std::size(record->itemIds)));
  std::vector<engine::Node*> items;
  for (int i = 0; i < count; ++i) {
    if (engine::Node* item = GetRewardItem(record->itemIds[i], firstDelay + step * static_cast<float>(i))) {
      items.push_back(item);
    }
  }
  // Items that could not be built are left out first, so the row is centred on those that exist.
  const float n = static_cast<float>(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    engine::Node* item = items[i];
    const float w = item->getContentSize().width;
    item->setAnchorPoint({0.0f, 0.5f});
    // In a holder 400 wide, three items of 90 take 300 with their gaps and start at 50, 150 and
    // 250. The frames are still at PopIn's small scale, but content size ignores scale.
    item->setPosition(holder->getContentSize().width / 2 - (n * w + 10 * n) / 2 + static_cast<float>(i) * (w + 10),
                      item->getContentSize().height / 2);
    holder->addChild(item);
  }
  // Counts skipped ids too, because each keeps its delay slot and the callers derive their waiting
  // time from this number.
  return count;
}

void CPanelLevelUp::SetRewardCurrentView() {
  const unsigned level = PlayerLevel();
  engine::Node* page = getChildByTag(eRewardPage);
  if (engine::Node* shade = FindByTagPath(page, {2100})) {
    shade->setOpacity(0);
    Play(shade, {engine::FadeTo::create(0.5f, 153)});
  }
  const int n = PlaceItems(FindByTagPath(page, {2130}), level_rewards::RewardPackage(level), 0.4f, 0.2f);
  PopIn(FindByTagPath(page, {2110}), 1.5f, 0.2f);
  // Long enough for the last item: with three, it starts at 0.4 + 2 * 0.2 = 0.8 seconds and taps
  // are accepted after 1.5.
  const float labelSeconds = 0.4f + 0.1f + 0.4f + 0.2f * static_cast<float>(n);
  if (SetLabelAt(page, {2120}, FormatUiText(kCurrentRewardText, {level}))) {
    FadeInAfter(FindByTagPath(page, {2120}), 0.4f, 0.1f);
  }
  if (engine::Node* sign = FindByTagPath(page, {2140})) {
    const unsigned cap = singleton<CUserInfoMgr>::InstancePtr()->gsSetting.PlayerLevelCap;
    const unsigned next = level_rewards::NextRewardLevel(level);
    // The sign announces the next reward level, so it is hidden when the player is at the cap or
    // no further reward level exists.
    if (level >= cap || level > level_rewards::kLastLevel || next == 0) {
      sign->setVisible(false);
    } else {
      PopIn(sign, 1.5f, 0.2f, 0.2f);
      engine::LabelTTF* label = engine::LabelTTF::create(std::to_string(next), "Droid sans", 24);
      label->setPosition(sign->getContentSize().width * 0.5f, sign->getContentSize().height * 0.35f);
      FadeInAfter(label, 0.2f, 0.1f);
      // Added without removing an older label, which works because step_ only rises and this view
      // runs once per panel.
      sign->addChild(label);
    }
  }
  ReadyAfter(labelSeconds);
}

void CPanelLevelUp::SetRewardNextView() {
  const unsigned next = level_rewards::NextRewardLevel(PlayerLevel());
  engine::Node* page = getChildByTag(eRewardPage);
  if (engine::Node* shade = FindByTagPath(page, {2200})) {
    shade->setOpacity(0);
    Play(shade, {engine::FadeTo::create(0.3f, 153)});
  }
  // A delay step of 0 makes the items appear together at 0.2 seconds. Without a next reward level
  // nothing is placed and the wait is 0.7 seconds.
  const int n = next ? PlaceItems(FindByTagPath(page, {2220}), level_rewards::RewardPackage(next), 0.2f, 0.0f) : 0;
  if (next && SetLabelAt(page, {2210}, FormatUiText(kNextRewardText, {next}))) {
    engine::Node* label = FindByTagPath(page, {2210});
    // Lets the label's fade carry over to its child nodes, which would otherwise be visible before
    // it.
    label->setCascadeOpacityEnabled(true);
    FadeInAfter(label, 0.2f, 0.1f);
  }
  ReadyAfter(0.2f + 0.1f + 0.4f + 0.2f * static_cast<float>(n));
}

engine::Node* CPanelLevelUp::GetRewardItem(uint16_t itemId, float delay) {
  const _sItemData* item = Data().GetItemData(itemId);
  if (item == nullptr) return nullptr;
  engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("image_battle_ui_win_levelup_reward_bg.png");
  if (frame == nullptr) return nullptr;
  PopIn(frame, 0.1f, 0.1f, delay);
  GetItemIconByItemID(frame, *item);
  long long shown = item->amount;
  // These two kinds are shown in whole days, so 2592000 seconds appear as 30 and less than a day
  // as 0.
  if (item->kind == 10 || item->kind == 11) shown = item->durationSeconds / 86400;
  if (item->kind == 12) shown = item->CountedAmount();
  engine::LabelTTF* label = engine::LabelTTF::create(std::to_string(shown), "Droid sans", 24);
  label->setColor({226, 232, 234});
  label->setPosition(frame->getContentSize().width * 0.5f, frame->getContentSize().height * 0.21f);
  FadeInAfter(label, delay, 0.1f);
  frame->addChild(label);
  return frame;
}

void CPanelLevelUp::GetItemIconByItemID(engine::Node* parent, const _sItemData& item) {
  char name[64];
  // The icon number is padded to four digits, so 37 looks for a name ending in "0037.png". Even
  // ten digits fit the buffer.
  std::snprintf(name, sizeof name, "image_basecamp_ui_shop_itemicon_%04u.png", unsigned(item.icon));
  engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(name);
  if (parent == nullptr || icon == nullptr) return;
  icon->setPosition(parent->getContentSize().width * 0.5f, parent->getContentSize().height * 0.6f);
  PopIn(icon, 1.5f, 0.2f);
  parent->addChild(icon);
}

bool CPanelLevelUp::ccTouchBegan(engine::Touch*, engine::Event*) {
  if (tapReady_) NextStep();
  // The touch is claimed even while taps are held back, so an early tap is used up and not
  // remembered.
  return true;
}

void CPanelLevelUp::onEnter() {
  CKitPanel::onEnter();
  singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(kLevelUpSound);
  const unsigned level = PlayerLevel();
  const uint8_t rank = rows::RankIconOfLevel(level);
  // The level test comes first because level - 1 would wrap at 0. The achievement is reported only
  // when this level's rank icon differs from that of the level before.
  if (level > 0 && rank != rows::RankIconOfLevel(level - 1)) {
    singleton<CRuntimeBridge>::InstancePtr()->GoogleAchievements(rank, 1, false);
  }
}
