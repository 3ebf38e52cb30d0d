/*
 * Runs the training centre's popup: a message with an answer for its opener, or the reward of a
 * training with cards, gauges and credit. Both go through Select, which picks background, button
 * set and contents in the layout. The reward drops any stored handler, starts the gauges, which
 * report back through CallbackMethod, and ends with PlaySuccessEffect. That locks the menus and
 * sets effectRunning_, so Answer refuses to close the popup until SuccessEffectEnd clears it.
 */
#include "panels/army/PanelPopupTrainingCenter.h"

#include <algorithm>
#include <cstdio>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "engine/Actions.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/SoundManager.h"
#include "state/Macro.h"
#include "state/UserInfoMgr.h"
#include "ui/GaugeBar.h"
#include "ui/UIXmlParser.h"
#include "ui/UnitCardView.h"

namespace {

constexpr int kContent = 1000, kMenu = 1001, kBackgrounds = 1100, kTitle = 1200, kContents = 1300,
              kButtonSets = 1400, kEffect = 1500;
constexpr int kMessage = 1, kReward = 3;
constexpr int kCredit = 10, kBonus = 11;
constexpr int kRewardTitle = 12111;
constexpr uint8_t kOpacity = 100;
constexpr unsigned kTrainees = 3;

void Sound(int n) {
  singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(static_cast<uint8_t>(n));
}

// The small card of a unit the player holds, as the unit lists draw it; null without its spec.
CUnitCardSmallView* CreateUnitSlot(const _sDBUnitInfo* unit) {
  if (unit == nullptr) return nullptr;
  const _sUnit_Spec_Data* spec =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSpecData(unit->SpecID);
  if (spec == nullptr) return nullptr;
  CUnitCardSmallView* card = CUnitCardSmallView::create();
  if (card) {
    card->Update(unit->SpecID, spec->unitType, spec->nation, unit->Level, spec->grade,
                 unit->LimitRaise, spec->materialGroup);
  }
  return card;
}

// Both numbers are passed each time; printf ignores surplus arguments, so a pattern with a single
// %u is simply given 0 as b.
std::string Format(const char* pattern, unsigned a, unsigned b) {
  char text[96];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

}  // namespace

CPanelPopup_TrainingCenter* CPanelPopup_TrainingCenter::create(CSceneBase* scene) {
  auto* panel = new CPanelPopup_TrainingCenter;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelPopup_TrainingCenter::initWithSceneBase(CSceneBase* scene) {
  if (!CKitPanel::initWithSceneBase(scene)) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) {
    return false;
  }
  ignoreAnchorPointForPosition(false);
  setOpacity(kOpacity);
  return true;
}

void CPanelPopup_TrainingCenter::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopup_TrainingCenter::OnOk));
  RegisterHandler(2, engine::menuSelector(&CPanelPopup_TrainingCenter::OnCancel));
}

// Background and button set are found by arithmetic on the enum values: a buttons value of 1
// selects tag 1410 and 2 selects 1420, the two sets EnabledAllContents switches. The enums and the
// layout's tags must therefore change together.
void CPanelPopup_TrainingCenter::Select(ePopupStyle style, ePopupBtnStyle buttons,
                                        const std::string& title, int content) {
  // Other styles leave the layout's backgrounds and buttons as loaded.
  if (style == ePopupStyle_1 || style == ePopupStyle_2) {
    CMacro::SelectComboItem(FindByTagPath(this, {kContent, kBackgrounds}), 1100 + style);
  }
  if (buttons == ePopupBtnStyle_1 || buttons == ePopupBtnStyle_2) {
    CMacro::SelectComboItem(FindByTagPath(this, {kContent, kButtonSets}), 1400 + 10 * buttons);
  }
  SetLabelAt(this, {kContent, kTitle}, title);
  CMacro::SelectComboItem(FindByTagPath(this, {kContent, kContents}), content);
}

void CPanelPopup_TrainingCenter::OpenPopupMessage(ePopupStyle style, ePopupBtnStyle buttons,
                                                  const std::string& title, const std::string& text,
                                                  uint32_t callbackId, ICallBackHandler* handler) {
  callbackId_ = callbackId;
  handler_ = handler;
  Select(style, buttons, title, kMessage);
  std::string message = text;  // the title is shown unchanged
  CMacro::XmlStringSymbolCorrect(message);
  SetLabelAt(this, {kContent, kContents, kMessage, 1}, message);
  Sound(style == ePopupStyle_2 ? 6 : 5);
}

// The part of the credit owed to the success grade, worked back from a total that already holds
// it. A credit of 600 at grade 1 gives 600 - 600 * 100 / 120 = 100, at grade 2 it gives 200 and at
// grade 0 nothing. Grades above 2 count as 2. The division rounds down, so the bonus rounds up.
uint32_t CPanelPopup_TrainingCenter::SuccessBonus(uint32_t credit, uint8_t grade) {
  constexpr uint32_t kMultipliers[] = {100, 120, 150};
  const uint32_t multiplier = kMultipliers[std::min<size_t>(grade, std::size(kMultipliers) - 1)];
  // Multiplied in 64 bits, since a credit above 42949672 times 100 would overflow 32.
  return credit - static_cast<uint32_t>(uint64_t{credit} * 100 / multiplier);
}

void CPanelPopup_TrainingCenter::OpenPopupReward(const std::vector<uint64_t>& units,
                                                 const std::vector<unsigned>& before,
                                                 const std::vector<unsigned>& after,
                                                 uint32_t creditGained, uint8_t grade) {
  // The reward answers nobody, so a handler left from an earlier message must not be called when
  // it closes.
  callbackId_ = 0;
  handler_ = nullptr;
  Select(ePopupStyle_1, ePopupBtnStyle_1, UiText(kRewardTitle), kReward);
  engine::Node* reward = FindByTagPath(this, {kContent, kContents, kReward});
  if (reward == nullptr) return;
  const CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  // Trainee i uses three children of the reward node: holder i + 1, target gauge i + 4 and
  // animated gauge i + 7. The lists may be shorter than three; a missing unit leaves its holder
  // empty and a missing value counts as 0.
  for (unsigned i = 0; i < kTrainees; ++i) {
    engine::Node* holder = reward->getChildByTag(static_cast<int>(i) + 1);
    if (holder == nullptr) continue;
    holder->removeAllChildren();
    if (i < units.size()) {
      if (CUnitCardSmallView* card = CreateUnitSlot(user.GetUnitDBInfoByID(units[i]))) {
        holder->addChild(card);
      }
    }
    const float from = i < before.size() ? static_cast<float>(before[i]) : 0.0f;
    const float to = i < after.size() ? static_cast<float>(after[i]) : 0.0f;
    auto* animated = dynamic_cast<CGaugeBar*>(reward->getChildByTag(7 + static_cast<int>(i)));
    auto* target = dynamic_cast<CGaugeBar*>(reward->getChildByTag(4 + static_cast<int>(i)));
    // A value past 100, such as 130, fills the target gauge only to 100, while the animated gauge
    // is sent to the full 130; CallbackMethod later updates the target from the animated gauge's
    // value.
    if (target) target->initGauage(std::min(to, 100.0f));
    if (animated) {
      animated->setListener(this, kGaugeRun);
      animated->initGauage(from);
      animated->setCurrent(to);
    }
  }
  SetLabelAt(reward, {kCredit}, std::to_string(creditGained));
  const uint32_t bonus = SuccessBonus(creditGained, grade);
  if (bonus != 0) SetLabelAt(reward, {kBonus}, "+" + std::to_string(bonus));
  // Hidden here because PlaySuccessEffect shows it again half a second into the effect.
  if (engine::Node* label = reward->getChildByTag(kBonus)) label->setVisible(false);
  Sound(5);
  PlaySuccessEffect(grade);
}

void CPanelPopup_TrainingCenter::CallbackMethod(unsigned long id, void* data) {
  if (id != kGaugeRun || data == nullptr) return;
  // A finished run of an animated gauge: its target gauge shows what is left to reach.
  auto* animated = dynamic_cast<CGaugeBar*>(static_cast<engine::Node*>(data));
  engine::Node* reward = FindByTagPath(this, {kContent, kContents, kReward});
  // The sender is checked before use: it must be a gauge, a direct child of the reward node and
  // tagged 7 to 9. Subtracting 3 then gives its target, so gauge 8 updates gauge 5.
  if (animated == nullptr || reward == nullptr || animated->getParent() != reward) return;
  const int tag = animated->getTag();
  if (tag < 7 || tag > 9) return;
  if (auto* target = dynamic_cast<CGaugeBar*>(reward->getChildByTag(tag - 3))) {
    target->setCurrent(animated->getValue());
  }
}

void CPanelPopup_TrainingCenter::EnabledAllContents(bool enabled) {
  for (std::initializer_list<int> path :
       {std::initializer_list<int>{kContent, kMenu},
        std::initializer_list<int>{kContent, kButtonSets, 1410},
        std::initializer_list<int>{kContent, kButtonSets, 1420}}) {
    // Both button sets are switched, shown or not, so the lock does not depend on the style chosen
    // in Select; a path that leads to no menu is passed over.
    if (auto* menu = dynamic_cast<engine::Menu*>(FindByTagPath(this, path))) {
      menu->setEnabled(enabled);
    }
  }
}

void CPanelPopup_TrainingCenter::PlaySuccessEffect(uint8_t grade) {
  engine::Node* holder = FindByTagPath(this, {kContent, kEffect});
  // The flag backs up the disabled menus: Answer checks it, so a result that arrives by another
  // way is dropped too.
  effectRunning_ = true;
  EnabledAllContents(false);
  if (holder != nullptr) {
    holder->removeAllChildren();
    const engine::Size size = holder->getContentSize();
    // Centres a sprite in the holder, invisible at first, and starts its action; a frame that
    // yields no sprite is skipped and the others still play.
    const auto add = [&](const std::string& frame, float scale, engine::FiniteTimeAction* action) {
      engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
      if (sprite == nullptr) return;
      sprite->setPosition({size.width / 2, size.height / 2});
      sprite->setScale(scale);
      sprite->setOpacity(0);
      holder->addChild(sprite);
      sprite->runAction(action);
    };
    using namespace engine;
    // This sprite ends after 0.1 + 0.4 + 0.3 = 0.8 seconds, as do the second and fourth; the third
    // takes 1.1. A kEffectSeconds below that would cut it short, because SuccessEffectEnd removes
    // them all.
    add(Format("image_common_effect_etc_001_%u.png", 1, 0), 0.0f,
        Sequence::create({DelayTime::create(0.1f),
                          Spawn::create({FadeIn::create(0.4f), ScaleTo::create(0.4f, 0.5f)}),
                          Spawn::create({FadeOut::create(0.3f), ScaleTo::create(0.3f, 1.0f)})}));
    add(Format("image_common_effect_etc_001_%u.png", 0, 0), 0.5f,
        Sequence::create({DelayTime::create(0.4f),
                          Spawn::create({FadeIn::create(0.1f), ScaleTo::create(0.1f, 0.8f)}),
                          Spawn::create({FadeOut::create(0.3f), ScaleTo::create(0.3f, 0.5f)})}));
    add(Format("image_basecamp_building_trainingcenter_success_%u_%u.png", grade, 0), 1.5f,
        Sequence::create({Spawn::create({FadeIn::create(0.1f), ScaleTo::create(0.1f, 1.0f)}),
                          DelayTime::create(0.7f), FadeOut::create(0.3f)}));
    add(Format("image_basecamp_building_trainingcenter_success_%u_%u.png", grade, 1), 1.0f,
        Sequence::create({DelayTime::create(0.1f), FadeIn::create(0.3f), DelayTime::create(0.1f),
                          FadeOut::create(0.3f)}));
  }
  if (engine::Node* bonus = FindByTagPath(this, {kContent, kContents, kReward, kBonus})) {
    bonus->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.5f), engine::Show::create()}));
  }
  // The end comes on the popup's own clock, whether or not the effect's art is there.
  runAction(engine::Sequence::create({engine::DelayTime::create(kEffectSeconds),
                                      engine::CallFunc::create([this] { SuccessEffectEnd(); })}));
}

void CPanelPopup_TrainingCenter::SuccessEffectEnd() {
  effectRunning_ = false;
  EnabledAllContents(true);
  if (engine::Node* holder = FindByTagPath(this, {kContent, kEffect})) holder->removeAllChildren();
}

void CPanelPopup_TrainingCenter::Answer(int result) {
  // A press on a hidden popup or during the effect is dropped, not kept for later. result_ is a
  // field, so the address handed on points into the popup and not at this call's stack.
  if (!isVisible() || effectRunning_) return;
  result_ = result;
  CloseAndReport(handler_, callbackId_, &result_);
}
