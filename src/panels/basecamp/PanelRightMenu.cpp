#include "panels/basecamp/PanelRightMenu.h"

#include <cstdio>

#include "data/Singleton.h"
#include "engine/Actions.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "panels/kit/KitPopups.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/UIXmlParser.h"

namespace {

constexpr int kNewUserButton[] = {1000, 1010};
constexpr int kGrowthFundButton[] = {1000, 1020};

const CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

int64_t NewUserEventElapsed() { return ServerNow() - User().basic.NewUserEventStart; }

// A fade in and out, each with a 30° turn, between waits.
engine::FiniteTimeAction* TurnPair() {
  return engine::Sequence::create(
      {engine::Spawn::create({engine::FadeIn::create(0.2f), engine::RotateBy::create(0.2f, 30.0f)}),
       engine::Spawn::create({engine::FadeOut::create(0.2f), engine::RotateBy::create(0.2f, 30.0f)})});
}

// The loop of effect sprite 100 + i.
engine::ActionInterval* EffectLoop(int i) {
  switch (i) {
    case 0:
      return engine::Sequence::create({engine::DelayTime::create(0.2f), engine::FadeTo::create(0.4f, 178),
                                       engine::FadeTo::create(0.6f, 0), engine::DelayTime::create(0.8f)});
    case 1: return engine::Sequence::create({TurnPair(), engine::DelayTime::create(1.6f)});
    case 2:
      return engine::Sequence::create({engine::DelayTime::create(0.2f), TurnPair(), engine::DelayTime::create(1.4f)});
    default:
      return engine::Sequence::create({engine::DelayTime::create(0.4f), TurnPair(), engine::DelayTime::create(1.2f)});
  }
}

}  // namespace

CPanelRightMenu* CPanelRightMenu::create(CSceneBase* scene) {
  auto* panel = new CPanelRightMenu;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelRightMenu::initWithSceneBase(CSceneBase* scene) {
  if (!CKitPanel::initWithSceneBase(scene)) return false;
  if (!CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str())) {
    return false;
  }
  ignoreAnchorPointForPosition(false);
  return true;
}

void CPanelRightMenu::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelRightMenu::OnOpenNewUserEvent));
  RegisterHandler(2, engine::menuSelector(&CPanelRightMenu::OnOpenGrowthFund));
}

void CPanelRightMenu::onEnter() { engine::LayerColor::onEnter(); }
void CPanelRightMenu::onExit() { engine::LayerColor::onExit(); }

void CPanelRightMenu::PlayButtonAnimation(engine::Node* button, bool on) {
  if (button == nullptr) return;
  button->setVisible(on);
  for (int i = 0; i < 4; ++i) {
    engine::Node* effect = button->getChildByTag(100 + i);
    if (effect == nullptr) continue;
    effect->stopAllActions();
    effect->setVisible(on);
    if (!on) continue;
    effect->setOpacity(0);
    effect->runAction(engine::RepeatForever::create(EffectLoop(i)));
  }
}

void CPanelRightMenu::UpdateGrowthFund() {
  bool left = false;
  for (bool taken : User().detail.GrowthFundRewardTaken) left = left || !taken;
  PlayButtonAnimation(FindByTagPath(this, {kGrowthFundButton[0], kGrowthFundButton[1]}), left);
}

void CPanelRightMenu::UpdateNewUserEvent() {
  PlayButtonAnimation(FindByTagPath(this, {kNewUserButton[0], kNewUserButton[1]}),
                      NewUserEventElapsed() <= kNewUserEventSeconds);
  CheckNewUserEventTimeSchedule();
}

void CPanelRightMenu::CheckNewUserEventTimeSchedule() {
  if (NewUserEventElapsed() > kNewUserEventSeconds) {
    unschedule(&CPanelRightMenu::UpdateNewUserEventTime);
  } else {
    schedule(&CPanelRightMenu::UpdateNewUserEventTime, 1.0f);
  }
}

void CPanelRightMenu::UpdateNewUserEventTime(float) {
  const int64_t remaining = User().basic.NewUserEventStart + kNewUserEventSeconds - ServerNow();
  if (remaining <= 0) {
    UpdateNewUserEvent();
    return;
  }
  char text[24];
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(remaining / 3600),
                static_cast<long long>(remaining % 3600 / 60));
  SetLabelAt(this, {kNewUserButton[0], kNewUserButton[1], 1011}, text);
}

// The event shop opens on its own first page until its family offers a way to pick one.
void CPanelRightMenu::OnOpenNewUserEvent(engine::Ref*) { OpenRegisteredPanel(GetSceneBase(), kEventShopTag); }
void CPanelRightMenu::OnOpenGrowthFund(engine::Ref*) { OpenRegisteredPanel(GetSceneBase(), kGrowthFundTag); }
