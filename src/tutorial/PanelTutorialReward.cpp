/*
 * Builds two centred bands, fills the upper one with unit cards that grow and fade in, and starts
 * the timer that makes the panel closable. AddRewardUnit uses the bands unchecked, so it must
 * follow a successful initWithSceneBase. A closing touch sets a mark and removes the panel, and
 * onExit reads that mark to decide whether the tutorial moves on.
 */
#include "tutorial/PanelTutorialReward.h"

#include "data/Singleton.h"
#include "engine/Actions.h"
#include "engine/LayerColor.h"
#include "engine/Ref.h"
#include "state/TutorialHook.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"
#include "ui/UnitCardView.h"

namespace {

constexpr float kPopSeconds = 0.3f;
constexpr float kStartScale = 0.1f;
constexpr uint8_t kBandOpacity = 153;
constexpr float kBandIdleSeconds = 1.7f;

engine::LayerColor* CentredBand(engine::Node* parent, float height) {
  engine::LayerColor* band =
      engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, CPanelTutorialReward::kBandWidth, height);
  // With the anchor honoured, the position set below is the band's centre rather than its corner.
  band->ignoreAnchorPointForPosition(false);
  band->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  const engine::Size size = parent->getContentSize();
  band->setPosition(size.width / 2, size.height / 2);
  // Both bands get tag 1, so tell them apart by band_ and cards_, not by a tag lookup.
  parent->addChild(band, 0, 1);
  return band;
}

}  // namespace

CPanelTutorialReward* CPanelTutorialReward::create(CSceneBase* scene) {
  auto* panel = new CPanelTutorialReward;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelTutorialReward::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  band_ = CentredBand(this, kBandHeight);
  cards_ = CentredBand(this, kCardRowHeight);
  return true;
}

void CPanelTutorialReward::AddRewardUnit(const std::vector<unsigned long long>& unitDbIds) {
  const CUserInfoMgr* user = singleton<CUserInfoMgr>::InstancePtr();
  const float rowWidth = cards_->getContentSize().width;
  const float rowHeight = cards_->getContentSize().height;
  const float n = static_cast<float>(unitDbIds.size());
  for (size_t i = 0; i < unitDbIds.size(); ++i) {
    CUnitCard* card = user->GetUnitCardByDBID(unitDbIds[i]);
    if (!card) continue;
    card->Update();
    CUnitCardView* view = MakeUnitCardView(card, eUnitCardView::Large);
    if (!view) continue;
    engine::Node* holder = engine::Node::create();
    // Cascading carries the holder's fade down to the card view inside it.
    holder->setCascadeOpacityEnabled(true);
    holder->setCascadeColorEnabled(true);
    holder->setContentSize(view->getContentSize());
    holder->addChild(view);
    const float w = holder->getContentSize().width;
    const float at = static_cast<float>(i);
    // Cards are placed by their centres. In a row 1280 wide, two cards of width 200 with a gap of
    // 10 take up 420, so the row starts at 430 and the centres fall at 530 and 740.
    holder->setPosition(rowWidth / 2 - (n * w + kCardGap * n) / 2 + at * w + kCardGap * at + w / 2,
                        rowHeight / 2);
    holder->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    holder->setOpacity(0);
    holder->setScale(kStartScale);
    holder->runAction(engine::Spawn::create(
        {engine::ScaleTo::create(kPopSeconds, 1.0f), engine::FadeIn::create(kPopSeconds)}));
    cards_->addChild(holder);
  }
  // The 0.3 s fade and the 1.7 s wait add up to the 2.0 s after which the panel can be closed.
  band_->runAction(engine::Sequence::create(
      {engine::FadeTo::create(kPopSeconds, kBandOpacity), engine::DelayTime::create(kBandIdleSeconds)}));
  scheduleOnce("closable", [this](float) { CloseThis(); }, kClosableAfterSeconds);
}

void CPanelTutorialReward::ccTouchEnded(engine::Touch*, engine::Event*) {
  if (!closable_ || closedByTouch_) return;
  // Must be set before the removal, because onExit reads it while the panel leaves the tree.
  closedByTouch_ = true;
  removeFromParent();
}

void CPanelTutorialReward::onExit() {
  CPanelBase::onExit();
  // Only a close by the player moves the tutorial on, not a scene torn down under the panel.
  if (closedByTouch_) TutorialHook::NextStepIfRunning(1);
}
