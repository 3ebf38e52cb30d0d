/*
 * Shows or hides two camp buttons from the user's state and opens their panels. UpdateNewUserEvent
 * sets the event button and then starts or stops a one-second timer; each tick rewrites the
 * countdown, and once the time is up it goes back through UpdateNewUserEvent, which ends the
 * timer. Neither init nor onEnter refreshes the buttons, so their state comes from calls to the
 * two update methods.
 */
#include "panels/basecamp/PanelRightMenu.h"

#include <cstdio>

#include "data/Singleton.h"
#include "panels/basecamp/MenuEffects.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "app/BaseCampReplyPanels.h"
#include "platform/PanelRegistry.h"
#include "panels/kit/KitPopups.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kNewUserButton[] = {1000, 1010};
constexpr int kGrowthFundButton[] = {1000, 1020};

const CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// The start is a server value with no range: the arithmetic stops at int64's ends.
int64_t NewUserEventElapsed() {
  return SaturatedDifference(ServerNow(), User().basic.NewUserEventStart);
}

}  // namespace

CPanelRightMenu* CPanelRightMenu::create(CSceneBase* scene) {
  auto* panel = new CPanelRightMenu;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelRightMenu::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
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
  // The button comes from a tag lookup, so a layout without it is passed over.
  if (button == nullptr) return;
  button->setVisible(on);
  PlayMenuEffects(button, 100, 1, 4, on);
}

void CPanelRightMenu::UpdateGrowthFund() {
  bool left = false;
  // One reward not yet taken is enough to keep the button; with all of them taken it hides.
  for (bool taken : User().detail.GrowthFundRewardTaken) left = left || !taken;
  PlayButtonAnimation(FindByTagPath(this, {kGrowthFundButton[0], kGrowthFundButton[1]}), left);
}

void CPanelRightMenu::UpdateNewUserEvent() {
  PlayButtonAnimation(FindByTagPath(this, {kNewUserButton[0], kNewUserButton[1]}),
                      NewUserEventElapsed() <= kNewUserEventSeconds);
  CheckNewUserEventTimeSchedule();
}

void CPanelRightMenu::CheckNewUserEventTimeSchedule() {
  // The exact opposite of the visibility test above, so the timer runs just while the button
  // shows. At 21600 seconds elapsed both still hold; at 21601 the button hides and the timer
  // stops.
  if (NewUserEventElapsed() > kNewUserEventSeconds) {
    unschedule(&CPanelRightMenu::UpdateNewUserEventTime);
  } else {
    schedule(&CPanelRightMenu::UpdateNewUserEventTime, 1.0f);
  }
}

void CPanelRightMenu::UpdateNewUserEventTime(float) {
  const int64_t remaining = SaturatedDifference(
      SaturatedSum(User().basic.NewUserEventStart, kNewUserEventSeconds), ServerNow());
  if (remaining <= 0) {
    UpdateNewUserEvent();
    // The label keeps its last text, as the button is about to go.
    return;
  }
  // Hours and minutes: 3725 seconds left gives "01:02". The largest int64 has 16 digits of hours,
  // which still fits.
  char text[24];
  std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(remaining / 3600),
                static_cast<long long>(remaining % 3600 / 60));
  SetLabelAt(this, {kNewUserButton[0], kNewUserButton[1], 1011}, text);
}

// The event shop on its new-user category; other panels stay open.
void CPanelRightMenu::OnOpenNewUserEvent(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  auto* shop = CPanelRegistry::Instance().CreateAs<IPanelShopCategory>(kEventShopTag, scene);
  auto* panel = dynamic_cast<CPanelBase*>(shop);
  if (panel == nullptr) return;
  // The category is set before the shop joins the scene.
  shop->SetCategory(kNewUserCategory);
  panel->setTag(kEventShopTag);
  scene->addChild(panel);
}

void CPanelRightMenu::OnOpenGrowthFund(engine::Ref*) { OpenRegisteredPanel(GetSceneBase(), kGrowthFundTag); }
