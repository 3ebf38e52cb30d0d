/*
 * Brings new units in one at a time on a moving belt and plays an effect for each arrival. Present
 * collects the units and drops the body in; after that every unit goes through RunConveyerBelt,
 * DidFinishMove and RunRecruitEffect, and the next move waits for the button. The counter next_
 * ties this together: during a move it is the unit arriving, afterwards the one that follows, and
 * when it equals the number of units the button closes the popup. Two card nodes take turns, so
 * one can be filled off the right edge while the other is on show.
 */
#include "panels/army/PanelRecruitUnitPopup.h"

#include <cstdio>
#include <string>

#include "app/BaseCampReplyPanels.h"
#include "data/Singleton.h"
#include "engine/Actions.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/army/PanelUnitInfo.h"
#include "panels/kit/NodeText.h"
#include "platform/SoundManager.h"
#include "state/TutorialHook.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr int kGaugeRow = 10;
constexpr int kFlash = 23, kRaise = 24, kCaption = 25, kGlow = 26;
constexpr uint8_t kModalOpacity = 100;
constexpr float kOpenDrop = 1.0f, kOpenPause = 0.2f, kMoveTime = 2.0f;
constexpr int kMoveSound = 37, kArrivalSound = 38, kButtonSound = 0;
constexpr int kTutorialAnchors[] = {34, 72};
constexpr const char* kBelt = "image_common_panel_recruit_draft_conveyer_belt.png";
constexpr const char* kConfirm = "image_common_button_unitlist_confirm";

void Sound(int n) { singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(static_cast<uint8_t>(n)); }

std::string Frame(const char* format, int n) {
  char name[96];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

// Takes a null card as well, so callers can pass a lookup straight in and test only the result.
engine::Node* Effect(engine::Node* card, int tag) { return card ? card->getChildByTag(tag) : nullptr; }

}  // namespace

CPanelRecruitUnitPopup* CPanelRecruitUnitPopup::create(CSceneBase* scene) {
  auto* panel = new CPanelRecruitUnitPopup;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelRecruitUnitPopup::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  engine::Node* body = Body();
  // Both card nodes are required here because the later methods use what Slot returns without
  // testing it.
  if (body == nullptr || body->getChildByTag(kSlots[0]) == nullptr || body->getChildByTag(kSlots[1]) == nullptr) {
    return false;
  }
  const engine::Size size = body->getContentSize();
  float x = 0;
  // The sprites are laid end to end from the left edge, at depth -1 so that they stay under the
  // cards. If the picture cannot be had the row just ends; the later loops look each tag up and
  // pass over the ones that are absent.
  for (int tag = 0; tag < kBelts; ++tag) {
    engine::Sprite* belt = rows::FrameSprite(kBelt);
    if (belt == nullptr) break;
    belt->setAnchorPoint({0.0f, 0.5f});
    belt->setPosition(x, size.height * 0.5f);
    x += belt->getContentSize().width;
    body->addChild(belt, -1, tag);
  }
  // Without its only button the popup could never be left: not made at all.
  rows::LoadSheets({kButtonSheet});
  auto* confirm = new engine::MenuItemSprite;
  const std::string stem = kConfirm;
  const bool images = rows::InitImages(confirm, (stem + "_n.png").c_str(), (stem + "_s.png").c_str(),
                                       (stem + "_d.png").c_str(), this,
                                       engine::menuSelector(&CPanelRecruitUnitPopup::SkipButtonClicked));
  // Handed to the release pool before the pictures are tested, so an item that fails the test is
  // still freed.
  confirm->autorelease();
  if (!images) return false;
  confirm->setAnchorPoint({1.0f, 0.0f});
  confirm->setPosition(size.width, 0);
  menu_ = engine::Menu::create();
  menu_->setPosition(0, 0);
  menu_->addChild(confirm, 0, 0);
  menu_->setVisible(false);
  body->addChild(menu_, 5000, kMenu);
  // The places are read from the first card node and used for both, so the two nodes have to be
  // laid out alike. They are taken here, before an effect has moved the children.
  if (engine::Node* raise = Effect(body->getChildByTag(kSlots[0]), kRaise)) raisePlace_ = raise->getPosition();
  if (engine::Node* caption = Effect(body->getChildByTag(kSlots[0]), kCaption)) captionPlace_ = caption->getPosition();
  return true;
}

engine::Node* CPanelRecruitUnitPopup::FindChild(int id) {
  for (int anchor : kTutorialAnchors) {
    if (id == anchor) return menu_ ? menu_->getChildByTag(0) : nullptr;
  }
  return CKitPanel::FindChild(id);
}

void CPanelRecruitUnitPopup::onExitTransitionDidStart() {
  CKitPanel::onExitTransitionDidStart();
  TutorialHook::NextStepIfRunning(1);
  // The shop panel is found by tag and cast to its interface, so a scene without one is passed
  // over.
  if (CSceneBase* scene = GetSceneBase()) {
    if (auto* shop = dynamic_cast<IPanelShop*>(scene->getChildByTag(IPanelShop::kTag))) shop->SetRecruitList();
  }
}

void CPanelRecruitUnitPopup::onExit() {
  // However the popup leaves (the scene may close every panel), the scene is not left covered.
  RemoveModal();
  CKitPanel::onExit();
}

void CPanelRecruitUnitPopup::Present(std::span<const uint64_t> unitDBIDs, ICallBackHandler* handler) {
  if (presenting_) return;
  // Never set back, so one panel can present only one group of units.
  presenting_ = true;
  handler_ = handler;
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  // Ids without a card are dropped here, and all later indexes count the kept ones. From A, B, C
  // with no card for B, C becomes unit 1 and uses the second card node.
  for (uint64_t id : unitDBIDs) {
    if (CUnitCard* card = user.GetUnitCardByDBID(id)) {
      card->Update();
      ids_.push_back(id);
    }
  }
  // This comes before the opening action, so no modal layer has been added yet.
  if (ids_.empty()) {
    CloseAndReport(handler_, kFinished, &result_);
    return;
  }
  RunOpenPopupAction();
}

int CPanelRecruitUnitPopup::GradeFlashPicture(uint8_t grade) { return grade <= 7 ? grade / 2 + 1 : 0; }

// Neighbouring units differ in parity and so never share a node. Only the parity counts, which
// makes an index past the last unit valid here.
engine::Node* CPanelRecruitUnitPopup::Slot(size_t unit) const { return Body()->getChildByTag(kSlots[unit % 2]); }

// The card is looked up afresh on each call instead of keeping a pointer. Null comes back past the
// end of the list or when the user data no longer has the card.
const CUnitCard* CPanelRecruitUnitPopup::Card(size_t unit) const {
  return unit < ids_.size() ? singleton<CUserInfoMgr>::InstancePtr()->GetUnitCardByDBID(ids_[unit]) : nullptr;
}

float CPanelRecruitUnitPopup::CardWidth() const { return Slot(0)->getContentSize().width; }

void CPanelRecruitUnitPopup::RunOpenPopupAction() {
  next_ = 0;
  engine::Node* body = Body();
  const engine::Size size = body->getContentSize();
  const float card = CardWidth();
  // The cards start one move apart. With a body 600 wide and a card 200 wide they stand at 800 and
  // 1300, and a move is -500: the first ends at the centre, 300, and the second at 800, the
  // waiting place. Changing one of these sums means changing the step in RunConveyerBelt too.
  Slot(0)->setPosition(size.width + card, size.height * 0.5f);
  Slot(1)->setPosition(size.width + card + size.width * 0.5f + card, size.height * 0.5f);
  RecruitEffectClear(Slot(0));
  RecruitEffectClear(Slot(1));
  float x = 0;
  for (int tag = 0; tag < kBelts; ++tag) {
    if (engine::Node* belt = body->getChildByTag(tag)) {
      belt->setPosition(x, size.height * 0.5f);
      beltEnds_[tag] = x;
      x += belt->getContentSize().width;
    }
  }
  if (engine::Node* parent = getParent()) {
    modal_ = CPanelModal::create(nullptr);
    if (modal_) {
      modal_->SetOpacity(kModalOpacity);
      parent->addChild(modal_.get(), getZOrder() - 1, kModalTag);
    }
  }
  FillSlot(0);
  menu_->setVisible(false);
  // Read before the body is raised by half its height; read afterwards, the drop would end at the
  // raised place.
  const engine::Vec2 place = body->getPosition();
  body->setPosition(place.x, place.y + size.height * 0.5f);
  body->runAction(engine::Sequence::create(
      {engine::EaseBounceOut::create(engine::MoveTo::create(kOpenDrop, place)), engine::DelayTime::create(kOpenPause),
       engine::CallFunc::create([this] { DidFinishOpenAction(); })}));
}

void CPanelRecruitUnitPopup::DidFinishOpenAction() {
  // Shown before the first move starts, so that this move can be skipped as well.
  menu_->setVisible(true);
  RunConveyerBelt();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelRecruitUnitPopup::RunConveyerBelt() {
  moving_ = true;
  engine::Node* body = Body();
  // Comes to minus half the body's width minus one card width. Cards and belt sprites share the
  // step and the time, so the cards seem to lie on the belt.
  const engine::Vec2 step{body->getContentSize().width * 0.5f - body->getContentSize().width - CardWidth(), 0};
  for (size_t slot = 0; slot < 2; ++slot) {
    engine::Node* card = Slot(slot);
    // Besides hiding the old effects, this stops a caption still running, whose last action would
    // otherwise start the blink on a card that is leaving.
    RecruitEffectClear(card);
    // Only the arriving card carries the callback, so DidFinishMove runs once for each move.
    if (slot == next_ % 2) {
      card->runAction(engine::Sequence::create(
          {engine::MoveBy::create(kMoveTime, step), engine::CallFunc::create([this] { DidFinishMove(); })}));
    } else {
      card->runAction(engine::MoveBy::create(kMoveTime, step));
    }
  }
  for (int tag = 0; tag < kBelts; ++tag) {
    if (engine::Node* belt = body->getChildByTag(tag)) {
      // The end is worked out in advance because a move cut short by the button leaves the sprite
      // anywhere along the way.
      beltEnds_[tag] = belt->getPosition().x + step.x;
      belt->runAction(engine::MoveBy::create(kMoveTime, step));
    }
  }
  Sound(kMoveSound);
}

// The order matters: placing the cards and starting the effect need next_ to be the unit that has
// just arrived. Only then does it advance, and the following unit is filled into the node just put
// off the right edge.
void CPanelRecruitUnitPopup::DidFinishMove() {
  moving_ = false;
  SetConveyerBelt();
  RunRecruitEffect(next_);
  ++next_;
  if (next_ < ids_.size()) FillSlot(next_);
}

void CPanelRecruitUnitPopup::SetConveyerBelt() {
  engine::Node* body = Body();
  const engine::Size size = body->getContentSize();
  Slot(next_)->setPosition(size.width * 0.5f, size.height * 0.5f);
  // The card that has left on the other side goes back to the waiting place. After the last unit
  // it stands there with its old contents, outside the body's width.
  Slot(next_ + 1)->setPosition(size.width + CardWidth(), size.height * 0.5f);
  // The belt's moves may end after the card's in the same frame, or be cut short by the button:
  // each sprite is put at the end of its move before the ones off the left come round again.
  for (int tag = 0; tag < kBelts; ++tag) {
    engine::Node* belt = body->getChildByTag(tag);
    if (belt == nullptr) continue;
    belt->stopAllActions();
    const float width = belt->getContentSize().width;
    // A sprite wholly past the left edge goes round by the length of the full row. With sprites
    // 100 wide, an end at -150 becomes 1050, while one at -50 still shows in part and stays.
    const float x = beltEnds_[tag] < -width ? beltEnds_[tag] + kBelts * width : beltEnds_[tag];
    belt->setPosition(x, size.height * 0.5f);
  }
}

void CPanelRecruitUnitPopup::FillSlot(size_t unit) {
  if (const CUnitCard* card = Card(unit)) CPanelUnitInfo::SetUnitInfo(Slot(unit), *card);
  // The gauges stay hidden while the card rides in; RunRecruitEffect shows them, at once or after
  // the limit-raise effect.
  ShowGaugeRow(unit, false);
}

void CPanelRecruitUnitPopup::ShowGaugeRow(size_t unit, bool visible) {
  if (engine::Node* row = Effect(Slot(unit), kGaugeRow)) row->setVisible(visible);
}

void CPanelRecruitUnitPopup::RunRecruitEffect(size_t unit) {
  const CUnitCard* card = Card(unit);
  const int raises = card ? card->GetDBInfo().LimitRaise : 0;
  Sound(kArrivalSound);
  if (raises == 0) {
    ShowGaugeRow(unit, true);
    OnRecruitBlink(unit);
    return;
  }
  ShowGaugeRow(unit, false);
  engine::Node* slot = Slot(unit);
  if (engine::Node* raise = Effect(slot, kRaise)) {
    SetFrameAt(slot, {kRaise}, Frame("image_common_panel_recruit_animation_draft_raise_%d.png", raises));
    raise->setVisible(true);
    raise->setOpacity(0);
    raise->setScale(0.2f);
    raise->setPosition(raisePlace_.x, raisePlace_.y + 60);
    raise->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::ScaleTo::create(0.25f, 0.8f), engine::FadeIn::create(0.25f)}),
         engine::DelayTime::create(0.3f),
         engine::Spawn::create({engine::FadeOut::create(0.15f), engine::ScaleTo::create(0.15f, 0.6f),
                                engine::MoveTo::create(0.15f, raisePlace_)})}));
  }
  // Holds its own copy of the unit, because next_ has already moved on when the caption's last
  // action calls this.
  auto then = [this, unit] {
    ShowGaugeRow(unit, true);
    OnRecruitBlink(unit);
  };
  engine::Node* caption = Effect(slot, kCaption);
  // The caption's actions would have made the call; without that child it has to be made here, or
  // the gauges would stay hidden.
  if (caption == nullptr) {
    then();
    return;
  }
  SetFrameAt(slot, {kCaption}, Frame("image_common_panel_recruit_animation_draft_info_raise_%d.png", raises));
  caption->setVisible(false);
  caption->setOpacity(0);
  caption->setScale(0.9f);
  caption->setPosition(captionPlace_.x, captionPlace_.y + 25);
  caption->runAction(engine::Sequence::create(
      {engine::DelayTime::create(0.65f), engine::Show::create(),
       engine::Spawn::create({engine::FadeIn::create(0.1f), engine::ScaleTo::create(0.1f, 1.0f),
                              engine::MoveTo::create(0.1f, captionPlace_)}),
       engine::Hide::create(), engine::CallFunc::create(then)}));
}

void CPanelRecruitUnitPopup::OnRecruitBlink(size_t unit) {
  engine::Node* slot = Slot(unit);
  const CUnitCard* card = Card(unit);
  if (engine::Node* flash = Effect(slot, kFlash)) {
    // Without a card the grade is taken as 0xFF, which is above 7 and gives picture 0.
    SetFrameAt(slot, {kFlash}, Frame("image_common_panel_recruit_animation_draft_%d.png",
                                     GradeFlashPicture(card ? card->GetGrade() : 0xFF)));
    flash->setVisible(true);
    flash->setOpacity(0);
    flash->runAction(engine::Sequence::create(
        {engine::FadeIn::create(0.5f), engine::FadeOut::create(0.2f), engine::FadeTo::create(0.2f, 255),
         engine::FadeTo::create(0.2f, 120), engine::FadeTo::create(0.2f, 255), engine::FadeOut::create(0.2f)}));
  }
  if (engine::Node* glow = Effect(slot, kGlow)) {
    glow->setVisible(true);
    glow->setOpacity(0);
    // The five scale steps of 0.2 seconds fill the one-second turn exactly. With the half second
    // before and after it the glow lasts 2 seconds, against 1.5 for the flash.
    glow->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::FadeIn::create(0.5f), engine::ScaleTo::create(0.2f, 1.9f)}),
         engine::Spawn::create({engine::RotateBy::create(1.0f, 360),
                                engine::Sequence::create({engine::ScaleTo::create(0.2f, 1.5f),
                                                          engine::ScaleTo::create(0.2f, 1.9f),
                                                          engine::ScaleTo::create(0.2f, 1.5f),
                                                          engine::ScaleTo::create(0.2f, 1.9f),
                                                          engine::ScaleTo::create(0.2f, 1.5f)})}),
         engine::ScaleBy::create(0.5f, 0.5f)}));
  }
}

// The loop relies on the four effect tags, 23 to 26, being consecutive. The two places are
// restored because a stopped move leaves its node partway.
void CPanelRecruitUnitPopup::RecruitEffectClear(engine::Node* card) {
  for (int tag = kFlash; tag <= kGlow; ++tag) {
    if (engine::Node* effect = Effect(card, tag)) {
      effect->stopAllActions();
      effect->setVisible(false);
    }
  }
  if (engine::Node* raise = Effect(card, kRaise)) raise->setPosition(raisePlace_);
  if (engine::Node* caption = Effect(card, kCaption)) caption->setPosition(captionPlace_);
}

void CPanelRecruitUnitPopup::RemoveModal() {
  if (modal_) modal_->removeFromParent();
  // Emptied so that the call from onExit does nothing when the button has already removed the
  // layer.
  modal_ = nullptr;
}

void CPanelRecruitUnitPopup::SkipButtonClicked(engine::Ref*) {
  // The button shows once the belt has dropped in; before, a press would start a second move.
  if (!menu_->isVisible()) return;
  // The unit before next_ is the one on show, or the one leaving during a move. Its gauges may
  // still be waiting for the caption to end, so they are shown now. The test keeps the index from
  // wrapping during the first move.
  if (next_ > 0) ShowGaugeRow(next_ - 1, true);
  // With two units, the first comes in by itself and next_ becomes 1; a press starts the second
  // move, which makes it 2; the next press closes. A press during a move only finishes that move.
  if (moving_) {
    // Stopped first, or the arriving card's own callback would run DidFinishMove a second time and
    // skip a unit.
    for (size_t slot = 0; slot < 2; ++slot) Slot(slot)->stopAllActions();
    DidFinishMove();
    Sound(kButtonSound);
  } else if (next_ == ids_.size()) {
    RemoveModal();
    CloseAndReport(handler_, kFinished, &result_);
  } else {
    RunConveyerBelt();
    Sound(kButtonSound);
  }
}
