/*
 * Builds the map scene, then turns touches into either a parallax scroll or a zoom onto a
 * building, at whose end the building's panel opens. Panels outside the frame sit in stack_, kept
 * by the opened and closed notifications, and the back key works through that stack before it
 * offers to quit. Popups, the updater and the app's life cycle report to CallbackMethod by numeric
 * id. After a tap, buildingLock_ holds from the zoom in until the zoom back out has ended, while
 * backKeyBlock_ covers only the zoom in. The per-frame update works out the menu badges afresh
 * from the user's state.
 */
#include "app/BaseCampScene.h"

#include <algorithm>

#include "app/BaseCampClanPanels.h"
#include "app/BaseCampPanels.h"
#include "app/BasecampBuildingNode.h"
#include "app/SearchLightNode.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "platform/ChatHelper.h"
#include "platform/Macro.h"
#include "platform/PanelRegistry.h"
#include "platform/RuntimeBridge.h"
#include "platform/SoundManager.h"
#include "platform/popups/PanelModal.h"
#include "platform/popups/PanelPopup.h"
#include "app/BaseCampReplyPanels.h"
#include "session/PanelContracts.h"
#include "state/SettingInfoMgr.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/PanelBase.h"
#include "ui/ResourceFileManager.h"

namespace {

// Building centres in the building layer's coordinates, indexed by building number, at full
// graphic quality. CreateBuildings halves them for quality index 1, so building 0 then stands at
// (639.5, 351).
constexpr engine::Vec2 kMapPositions[9] = {{1279, 702}, {1505, 465}, {941, 658},
                                           {564, 425},  {593, 682},  {1945, 422},
                                           {1994, 602}, {1645, 669}, {1024, 478}};

// Panels that are part of the frame, not of the stack: the three menus, the chat panel and the
// touch blocker.
constexpr int kFrameTags[] = {IPanelTopMenu::kTag, IPanelBottomMenu::kTag, IPanelRightMenu::kTag,
                              IPanelChat::kTag, CBaseCampScene::kBlockerTag};

constexpr float kZoomSeconds = 0.4f;
constexpr float kZoomScale = 1.3f;

const char* Text(const char* text) { return text ? text : ""; }

// Decides what stays out of the panel stack: a menu listed there would be closed by the back key
// like an ordinary panel.
bool IsFramePanel(int tag) {
  return std::find(std::begin(kFrameTags), std::end(kFrameTags), tag) != std::end(kFrameTags);
}

}  // namespace

// If the layer cannot be made, the caller still gets the empty engine scene, so a non-null result
// does not prove that a base camp is in it.
engine::Scene* CBaseCampScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  CBaseCampScene* layer = create();
  if (scene == nullptr || layer == nullptr) return scene;
  scene->addChild(layer, 0, kTag);
  return scene;
}

engine::Scene* CBaseCampScene::scene(uint8_t kind, uint8_t mode, uint16_t campaign,
                                     uint16_t mission) {
  engine::Scene* made = scene();
  if (made == nullptr) return nullptr;
  // The layer is found again by the tag scene() gave it, and the cast fails harmlessly when no
  // layer was added.
  if (auto* layer = dynamic_cast<CBaseCampScene*>(made->getChildByTag(kTag))) {
    layer->SetPrevBattleInfo(kind, mode, campaign, mission);
    // Set here because SetPrevBattleInfo leaves this flag alone; only a scene made through this
    // overload starts as a return from battle.
    layer->prev_.returned = true;
    layer->SetModalImgVisible();
  }
  return made;
}

// The layer comes back autoreleased, so the caller must add it to a parent or retain it before the
// pool is drained.
CBaseCampScene* CBaseCampScene::create() {
  auto* layer = new CBaseCampScene;
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

CUserInfoMgr& CBaseCampScene::User() const { return *singleton<CUserInfoMgr>::InstancePtr(); }
CSettingInfoMgr& CBaseCampScene::Settings() const {
  return *singleton<CSettingInfoMgr>::InstancePtr();
}

// The order matters: the buildings, the clouds and the search lights hang on layers that BuildMap
// creates, and the crates hang on a building's node, so the map comes first and CreateSupplyCrates
// after CreateBuildings.
bool CBaseCampScene::init() {
  if (!CSceneBase::initWithColor(engine::Color4B{0, 0, 0, 255})) return false;
  setTag(kTag);
  session_ = BaseCampSession();
  setTouchPriority(0);
  setTouchEnabled(true);
  LoadSheets();
  BuildMap();
  LoadBuildingAnimationSpriteCache();
  CreateBuildings();
  CreateFrameMenus();
  RunCloudActions();
  CreateSupplyCrates();
  CreateLoadingImage();
  for (int light = 0; light < CSearchLightNode::kLights; ++light) {
    CSearchLightNode::CreateBaseCampLight(backBack_, light);
  }
  return true;
}

void CBaseCampScene::CreateBuildings() {
  const bool low = Settings().settings.graphicQualityIndex == 1;
  for (uint8_t i = 0; i < CBasecampBuildingNode::kBuildings; ++i) {
    // Stored even when the node below cannot be made. The zoom later reads the same array, so the
    // position and the zoom target cannot drift apart.
    mapPositions_[i] = low ? kMapPositions[i] * 0.5f : kMapPositions[i];
    CBasecampBuildingNode* node = CBasecampBuildingNode::create(nullptr, i);
    // The building's slot stays null, which is why loops over buildings_ test each entry before
    // using it.
    if (node == nullptr) continue;
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(mapPositions_[i]);
    buildingLayer_->addChild(node, 10);
    buildings_[i] = node;
    CreateNoticeArrow(i);
  }
}

void CBaseCampScene::CreateFrameMenus() {
  const CPanelRegistry& registry = CPanelRegistry::Instance();
  const auto add = [&](int tag) {
    // Adding under the panel's own tag is what lets PanelAs find the menu later; a panel the
    // registry cannot make is simply left out.
    if (CPanelBase* panel = registry.Create(tag, this)) addChild(panel, 10, tag);
  };
  add(IPanelChat::kTag);
  add(IPanelRightMenu::kTag);
  explainLayer_ = engine::LayerColor::create(engine::Color4B{0, 0, 0, 178});
  explainLayer_->setVisible(false);
  // Order 50 puts the dimming layer over the menus at 10 and under the quit popup at 100 and the
  // touch blocker at 1000.
  addChild(explainLayer_, 50);
  add(IPanelTopMenu::kTag);
  add(IPanelBottomMenu::kTag);
}

void CBaseCampScene::AddPanel(CControlLayer* panel, int tag, int zOrder) {
  if (panel == nullptr) return;
  // The tag goes on before the panel is added, so that whatever runs during the adding already
  // sees it; NotifyPanelOpened sorts frame panels from the others by this tag.
  panel->setTag(tag);
  addChild(panel, zOrder);
}

// ---- Panel stack.

bool CBaseCampScene::InStack(const CControlLayer* panel) const {
  return std::any_of(stack_.begin(), stack_.end(),
                     [panel](const auto& entry) { return entry.get() == panel; });
}

// Pushes the panel as the newest entry, which holds a reference to it until NotifyPanelClosed
// drops it. The loading image goes with the first such panel, except during a battle restart, when
// it must stay up until the battle begins again.
void CBaseCampScene::NotifyPanelOpened(CControlLayer* panel) {
  if (panel == nullptr || IsFramePanel(panel->getTag())) return;
  stack_.emplace_back(panel);
  if (loadingImage_->isVisible() && !Settings().transient.battleRestart) {
    SetLoadingImageVisible(false);
  }
}

void CBaseCampScene::NotifyPanelClosed(CControlLayer* panel) {
  if (panel == nullptr) return;
  // The stack may hold the last reference, and the tag is still read after the entry is erased.
  const engine::RefPtr<CControlLayer> keep(panel);
  std::erase_if(stack_, [panel](const auto& entry) { return entry.get() == panel; });
  // Only marked here: the closing panel is still alive at this point and may still use its sheets,
  // so update() does the release.
  if (stack_.empty()) sheetsReleaseDue_ = true;
  if (panel->getTag() == IPanelBuildingInformation::kTag) {
    BuildingInfoPanelCloseAction();
  } else if (panel->getTag() == kRecruitUnitPopupTag) {
    // A panel may close itself while it redraws: each is asked only while still open.
    const auto snapshot = stack_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
      if (InStack(it->get())) (*it)->CallbackMethod(CB_SERVER_JOINED, nullptr);
    }
  }
}

// Returns true once a panel has been asked, even if its back key merely turned a page and it stays
// open; the key press counts as used either way. The local reference keeps the panel alive while
// its own handler removes it.
bool CBaseCampScene::CloseFrontPanel() {
  if (stack_.empty()) return false;
  const engine::RefPtr<CControlLayer> front = stack_.back();
  front->keyBackClicked();
  return true;
}

void CBaseCampScene::CloseAllOpenedPanel() {
  // The handlers change stack_ through NotifyPanelClosed, so the walk goes over a copy, whose
  // references also keep each panel alive. InStack skips those that an earlier handler has already
  // closed.
  const auto snapshot = stack_;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    if (InStack(it->get())) (*it)->keyBackClicked();
  }
  // A panel whose back key only turned a page is removed outright.
  while (!stack_.empty()) {
    const engine::RefPtr<CControlLayer> left = stack_.back();
    if (left->getParent()) left->removeFromParent();
    // Erasing the entry here as well guarantees that the loop ends, even for a panel that has no
    // parent or whose removal sends no notification.
    std::erase_if(stack_, [&left](const auto& entry) { return entry.get() == left.get(); });
  }
}

// ---- Tutorial host.

void CBaseCampScene::SetExplainVisible(bool visible) {
  // Showing starts from an empty layer, so nothing from the previous explanation remains; hiding
  // leaves the children in place until the next showing.
  if (visible) explainLayer_->removeAllChildren();
  explainLayer_->setVisible(visible);
}

engine::Node* CBaseCampScene::FindChild(int target) {
  if (target != 10 || buildings_[0] == nullptr) return nullptr;
  return buildings_[0]->NormalImage();
}

// Runs as the last step of the zoom in, and may also be called directly. It lifts the touch
// blocker and the back key block but leaves buildingLock_ as it is, so after a tap the map stays
// locked behind the panel until BuildingInfoPanelCloseAction has finished.
void CBaseCampScene::OpenBuildingInfoPanel(uint8_t building) {
  if (building >= CBasecampBuildingNode::kBuildings) return;
  selected_ = building;
  removeChildByTag(kBlockerTag);
  backKeyBlock_ = false;
  const _sBuildingBasicData* row =
      singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(building);
  auto* panel = row ? CPanelRegistry::Instance().CreateAs<IPanelBuildingInformation>(
                          IPanelBuildingInformation::kTag, this)
                    : nullptr;
  if (panel == nullptr || !panel->SetBuilding(building, User().baseCamp.Buildings[building], *row)) {
    // Nothing to show: zoom back out at once instead of waiting for a panel that never closes.
    BuildingInfoPanelCloseAction();
    return;
  }
  AddPanel(dynamic_cast<CControlLayer*>(panel), IPanelBuildingInformation::kTag);
}

// Starts the zoom onto selected_ and shuts out input until it ends. With the quit popup open the
// tap does nothing, so no panel comes up behind the question.
void CBaseCampScene::BuildingInfoPanelOpenAction() {
  if (getChildByTag(kQuitPopupTag)) return;
  if (CPanelModal* blocker = CPanelModal::create(this)) addChild(blocker, 1000, kBlockerTag);
  buildingLock_ = true;
  backKeyBlock_ = true;
  // Copied, because the callback runs 0.4 seconds later and must open the building that was
  // tapped, whatever selected_ holds by then.
  const uint8_t building = selected_;
  const engine::Size win = engine::Director::instance().getWinSize();
  const engine::Vec2 centre =
      buildingLayer_->convertToNodeSpace(engine::Vec2(win.width / 2, win.height / 2));
  // The offset is measured in the building layer's coordinates but applied to the map root, so
  // half-size coordinates need twice the factor. With the screen centre at x 1200, building 0
  // gives (1200 - 1279) * 1.3 = -102.7; at half size, centre 600 gives (600 - 639.5) * 2.6 =
  // -102.7, the same move.
  const float factor = Settings().settings.graphicQualityIndex == 1 ? 2 * kZoomScale : kZoomScale;
  const engine::Vec2 offset = (centre - mapPositions_[building]) * factor;
  mapRoot_->runAction(engine::Sequence::create(
      {engine::Spawn::create({engine::ScaleTo::create(kZoomSeconds, kZoomScale),
                              engine::MoveBy::create(kZoomSeconds, offset)}),
       engine::CallFunc::create([this, building] { OpenBuildingInfoPanel(building); })}));
  // The buildings' sounds lie in a row from 18, so building 3 plays sound 21.
  singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(static_cast<uint8_t>(building + 18));
  TutorialHook::NextStepIfRunning(1);
}

// Zooms back out and frees the map when the movement ends. Besides the panel's closing,
// OpenBuildingInfoPanel uses it when it has nothing to show; without it the lock from the zoom in
// would never be released.
void CBaseCampScene::BuildingInfoPanelCloseAction() {
  buildingLock_ = true;
  mapRoot_->stopAllActions();
  mapRoot_->runAction(engine::Sequence::create(
      {engine::Spawn::create({engine::ScaleTo::create(kZoomSeconds, 1.0f),
                              engine::MoveTo::create(kZoomSeconds, mapRest_)}),
       engine::CallFunc::create([this] { buildingLock_ = false; })}));
}

// ---- Input.

void CBaseCampScene::keyBackClicked() {
  // Nothing may be closed during the zoom in, a running tutorial or an update.
  if (backKeyBlock_ || TutorialHook::IsRunning() || getChildByTag(kUpdaterModalTag)) return;
  // A battle start is under way: its reply needs the panel that asked for it.
  if (session_->IsLock()) return;
  if (CloseFrontPanel()) return;
  // The chat is a frame panel and so never in the stack; its open list has to be asked separately,
  // after the stacked panels and before quitting is offered.
  engine::Node* chat = getChildByTag(IPanelChat::kTag);
  engine::Node* chatList = chat ? chat->getChildByTag(kChatListTag) : nullptr;
  if (chatList && chatList->isVisible()) {
    if (auto* layer = dynamic_cast<engine::Layer*>(chat)) layer->keyBackClicked();
    return;
  }
  OpenQuitPopup();
}

void CBaseCampScene::OpenQuitPopup() {
  if (getChildByTag(kQuitPopupTag)) return;
  CPanelPopup* popup = CPanelPopup::create(this);
  if (popup == nullptr) return;
  const CDataFileLoader& texts = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
  // The id 1 and this scene as the handler bring the answer back to case 1 of CallbackMethod.
  popup->OpenPopupPanel(CPanelPopup::ePopupStyle_Question, Text(texts.GetUIString(1)),
                        Text(texts.GetSystemString(1)), nullptr, 1, this);
  AddPanel(popup, kQuitPopupTag, 100);
}

void CBaseCampScene::CallbackMethod(unsigned long id, void* data) {
  // Read before the id is looked at, so a sender that passes data must point it at an int,
  // whatever the id. Null gives 0.
  const int result = data ? *static_cast<const int*>(data) : 0;
  switch (id) {
    case 1:
      if (result == ePopupResult_OK) {
        singleton<CRuntimeBridge>::InstancePtr()->setApplicationKill();
        engine::Director::instance().end();
      }
      break;
    case 2:
      if (auto* box = PanelAs<IPanelPostBox>(IPanelPostBox::kTag)) box->RefreshPostList();
      break;
    case 3:
      if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->CheckIsRemainDailyQuest();
      removeChildByTag(IPanelDailyQuest::kTag);
      session_->SendRequest(&C2GS::Proxy::RQ_UserDailyQuestInfo);
      break;
    case 4:
      if (auto* ranking = PanelAs<IPanelClanRanking>(IPanelClanRanking::kTag)) {
        ranking->RemoveTopClan();
      }
      break;
    case 5:
      if (auto* admission = PanelAs<IPanelClanAdmission>(IPanelClanAdmission::kTag)) {
        admission->AcceptJoinError();
      }
      break;
    case 7:
      if (result == ePopupResult_OK) OpenShopOnCategory(1);
      break;
    // The banner follows only while the event still counts as unseen; otherwise the entry goes
    // straight to tutorial 0, if that is enabled.
    case kBeginnerEventClosed:
      if (!User().beginnerEventSeen) {
        OpenEventBanner();
      } else {
        StartTutorialZeroIfEnabled();
      }
      break;
    case CB_UPDATE_COMPLETE:
      FriendArtArrived();
      break;
    case CB_RETRANSMIT_DONE:
      // The replayed reply may have gone on with the chain already (its step sent, or queued
      // behind the retransmit's lock): a second step now would run the chain twice over.
      if (!session_->IsLock() && session_->QueuedRequestCount() == 0) LoadUserDataFromServer();
      // A restart that was cut off is started again from the battle information panel, provided
      // that panel is still open.
      if (Settings().transient.battleRestart) {
        if (auto* info = PanelAs<IPanelBattleInformation>(IPanelBattleInformation::kTag)) {
          info->OnBattleStart();
        }
      }
      break;
    case CB_APP_BACKGROUND:
      // A locked session keeps its connection, here and on the way back to the foreground, so that
      // the exchange it is locked for is not cut.
      if (!session_->IsLock()) session_->DisconnectServer();
      break;
    case CB_APP_FOREGROUND:
      if (!session_->IsLock()) session_->ReconnectServer();
      break;
    default:
      break;
  }
}

// Notes which building lies under the finger without opening anything yet: ccTouchEnded opens it
// if no drag has cleared the choice. Where buildings overlap, the lowest index wins. While the map
// is locked the touch is still claimed, but the selection stays as it was.
bool CBaseCampScene::ccTouchBegan(engine::Touch* touch, engine::Event*) {
  if (buildingLock_) return true;
  selected_ = kNoBuilding;
  lastTouch_ = touch->getLocation();
  dragAllowed_ = true;
  dragging_ = false;
  for (uint8_t i = 0; i < CBasecampBuildingNode::kBuildings; ++i) {
    if (buildings_[i] && buildings_[i]->IntersectPoint(touch->getLocation())) {
      selected_ = i;
      break;
    }
  }
  return true;
}

void CBaseCampScene::ccTouchMoved(engine::Touch* touch, engine::Event*) {
  if (TutorialHook::IsRunning()) return;
  const float dx = touch->getLocation().x - lastTouch_.x;
  const float inches = CMacro::convertDistanceFromPointToInch(std::abs(dx));
  // Starting a drag takes more travel than continuing one, so a slightly unsteady tap still counts
  // as a tap. At 160 points per inch the start needs over 21 points and each later step over 7.
  // Travel below the limit is not lost, since lastTouch_ moves only when a step passes: three
  // moves of 10 points start the drag with dx 30.
  const bool passes = dragging_ ? inches > kDragStepInches
                                : dragAllowed_ && inches > kDragStartInches;
  if (!passes) return;
  dragging_ = true;
  // Once the map has moved, lifting the finger must not open the building the touch began on.
  selected_ = kNoBuilding;
  lastTouch_ = touch->getLocation();
  MovingBG(dx);
}

void CBaseCampScene::ccTouchEnded(engine::Touch*, engine::Event*) {
  if (buildingLock_) return;
  // The pressed look is cleared on every building, including one the finger has since been dragged
  // away from.
  for (CBasecampBuildingNode* node : buildings_) {
    if (node && node->GetBuildingStatus() == CBasecampBuildingNode::eStatus_Pressed) {
      node->SetBuildingStatus(CBasecampBuildingNode::eStatus_Normal);
    }
  }
  dragging_ = false;
  dragAllowed_ = false;
  if (selected_ != kNoBuilding) BuildingInfoPanelOpenAction();
}

// Opens nothing: selected_ may still name a building, but only ccTouchEnded acts on it, and the
// next touch resets it.
void CBaseCampScene::ccTouchCancelled(engine::Touch*, engine::Event*) { dragging_ = false; }

bool CBaseCampScene::MovingBG(float dx) {
  const auto move = [this](float by) {
    // The nearer the layer, the faster it scrolls: a dx of 20 moves the buildings by 30, the
    // middle by 20 and the back by 10.
    buildingLayer_->setPositionX(buildingLayer_->getPositionX() + 1.5f * by);
    middleBack_->setPositionX(middleBack_->getPositionX() + by);
    backBack_->setPositionX(backBack_->getPositionX() + 0.5f * by);
  };
  const auto inside = [this] {
    const float x = buildingLayer_->getPositionX();
    return kMapMinX < x && x < kMapMaxX;
  };
  if (inside()) move(dx);
  // A step that ends outside is taken back whole, not shortened to the edge. From x 950 a dx of 20
  // leads to 980, past 970, so the three layers return to where they were. Both limits are
  // themselves outside.
  if (!inside()) move(-dx);
  return true;
}

// ---- Refresh.

void CBaseCampScene::RefreshUserInfoView() {
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->UpdateInfo();
}

// Only the newest panel is brought up to date, and only if it is one of these two kinds; panels
// beneath it keep what they show. The top menu is refreshed in any case.
void CBaseCampScene::RefreshCurrentPanel() {
  if (CControlLayer* front = FrontPanel()) {
    if (front->getTag() == IPanelBuildingInformation::kTag) {
      if (auto* panel = dynamic_cast<IPanelBuildingInformation*>(front)) panel->UpdateResources();
    }
    if (front->getTag() == IPanelUnitList::kTag) {
      if (auto* panel = dynamic_cast<IPanelUnitList*>(front)) panel->Update();
    }
  }
  RefreshUserInfoView();
}

void CBaseCampScene::UpdateClanShopItemList() {
  if (auto* shop = PanelAs<IPanelClanShop>(IPanelClanShop::kTag)) shop->UpdateItemList();
}

void CBaseCampScene::SetLoadingImageVisible(bool visible) { loadingImage_->setVisible(visible); }

void CBaseCampScene::SetModalImgVisible() { SetLoadingImageVisible(true); }

void CBaseCampScene::SetPrevBattleInfo(uint8_t kind, uint8_t mode, uint16_t campaign,
                                       uint16_t mission) {
  // Kind 1 is the one kind after which no panel is reopened.
  prev_.reopen = kind != 1;
  prev_.kind = kind;
  prev_.mode = mode;
  prev_.campaign = campaign;
  prev_.mission = mission;
}

// Leaves returned and kind as they are; clearing reopen is what stops the load chain from going
// back to the battle's panel.
void CBaseCampScene::ForgetPrevBattle() {
  Settings().transient.battleRestart = false;
  SetLoadingImageVisible(false);
  prev_.mode = kNoBattleMode;
  prev_.reopen = false;
  prev_.campaign = 0;
  prev_.mission = 0;
}

void CBaseCampScene::StartTutorialZeroIfEnabled() {
  if (TutorialHook::GetEnableTutorial(0)) TutorialHook::Start(0);
}

void CBaseCampScene::onEnter() {
  CSceneBase::onEnter();
  singleton<CRuntimeBridge>::InstancePtr()->SetPurchaseHost(this);
}

void CBaseCampScene::onExit() {
  // The bridge was given a plain pointer to this scene, so it must be withdrawn before the scene
  // can be destroyed.
  singleton<CRuntimeBridge>::InstancePtr()->WithdrawPurchaseHost(this);
  CSceneBase::onExit();
}

void CBaseCampScene::update(float dt) {
  // The stack is tested again because a panel may have opened since the flag was set. The flag
  // then stays up, and the release waits until the stack is empty once more.
  if (sheetsReleaseDue_ && stack_.empty()) {
    sheetsReleaseDue_ = false;
    singleton<CResourceFileManager>::InstancePtr()->UnLoadUnusedSpriteCache();
  }
  RefreshUserInfoView();
  UpdateStoreResult(dt);
  if (IPurchaseKeeper* keeper = singleton<CRuntimeBridge>::InstancePtr()->GetPurchaseKeeper()) {
    keeper->Pump();
  }
  const CUserInfoMgr& user = User();
  const int64_t now = session_->ServerNow();
  const engine::Size win = engine::Director::instance().getWinSize();
  bool baseCampBadge = false;
  for (uint8_t i = 0; i < CBasecampBuildingNode::kBuildings; ++i) {
    CBasecampBuildingNode* node = buildings_[i];
    if (node == nullptr) continue;
    node->UpdateBuildingInfo(dt);
    // Once one building has a badge the others are no longer tested, which is harmless since
    // BuildingBadge changes nothing. UpdateIndecator stands apart because it must run for each
    // building.
    baseCampBadge = baseCampBadge || BuildingBadge(i, now);
    UpdateIndecator(i, win.width);
  }
  const bool goldBonus = now >= user.vip.BonusGoldTime;
  if (auto* bottom = PanelAs<IPanelBottomMenu>(IPanelBottomMenu::kTag)) {
    bottom->NotifyOccupiedReward(now >= user.occupiedRewardTime);
    // One button serves both directions, so each frame passes on only the badge for its present
    // state, and the three battle tests run only when they are needed.
    if (bottom->GetBattleBtnState()) {
      bottom->NotifyBaseCamp(baseCampBadge);
    } else {
      bottom->NotifyBattle(IsNewCampaignNotify() || IsJointOperationNotify() ||
                           IsEventMissionNotify());
    }
    bottom->NotifyClan(ClanBadge());
  }
  if (auto* shop = PanelAs<IPanelShop>(IPanelShop::kTag)) shop->NotifyGoldBonus(goldBonus);
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) {
    top->NotifyShop(goldBonus || Settings().transient.shopBadgeNotice);
    top->NotifyOption(TutorialHook::GetEnableTutorial(16));
  }
  if (engine::Node* chat = getChildByTag(IPanelChat::kTag)) chat->update(dt);
  singleton<CChatHelper>::InstancePtr()->Update();
}

// A level-up notice is enough for any building; after that each building has its own test, and
// those without one get no badge.
bool CBaseCampScene::BuildingBadge(uint8_t building, int64_t now) const {
  const CUserInfoMgr& user = User();
  const _sUserBaseCampInfo& camp = user.baseCamp;
  if (buildings_[building] && buildings_[building]->HasLevelUpNotice()) return true;
  switch (building) {
    case 0:
      return user.IsEnableBuildingNotice(0);
    case 1:
      return user.HasStatusChangeUnit(eChangeUnitStatus_Upgradable) ||
             (Settings().settings.unitUpgradeNotify && user.CalcUpgradableStatusAllUnit());
    case 4:
      return user.notify.Flags[_sNotifyInfo::kFriendOffer];
    case 6:
      // An EndTime of 0 never counts as finished. With now at 1000, an end at 990 or 1000 gives
      // the badge, one at 1010 does not.
      return std::any_of(std::begin(camp.Trainings), std::end(camp.Trainings),
                         [now](const _sTrainingInfo& t) { return t.EndTime != 0 && t.EndTime <= now; });
    case 8:
      return now > user.detail.Clocks[_sUserDetailInfo::kSupplyCollection];
    default:
      return false;
  }
}

bool CBaseCampScene::ClanBadge() const {
  const CUserInfoMgr& user = User();
  // Comes before the clan test, so missing attendance shows the badge even to a player whose
  // ClanID is 0.
  if (!user.IsClanAttendence()) return true;
  if (user.basic.Profile.ClanID == 0) return false;
  // Waiting members matter only to grades up to 2: a grade 3 member sees no badge however many
  // there are.
  if (user.GetClanMemberGrade(session_->UserGuid()) > 2) return false;
  const auto& members = user.GetMyClanMembers();
  return std::any_of(members.begin(), members.end(),
                     [](const auto& member) { return member.second.JoinStatus == 2; });
}

void CBaseCampScene::OpenShopOnCategory(uint8_t category) {
  auto* shop = CPanelRegistry::Instance().CreateAs<IPanelShopCategory>(IPanelShop::kTag, this);
  if (shop == nullptr) return;  // the open panels stay
  // The new shop has no parent yet, so this reference keeps it alive while the other panels close.
  // Closing them first also takes away a shop already open, which would otherwise share its tag.
  const engine::RefPtr<CControlLayer> keep(dynamic_cast<CControlLayer*>(shop));
  CloseAllOpenedPanel();
  shop->SetCategory(category);
  AddPanel(dynamic_cast<CControlLayer*>(shop), IPanelShop::kTag);
}

void CBaseCampScene::FriendArtArrived() {
  // Only the first of these panels found is refreshed. With none of them open, the finished update
  // belongs to the load chain, which goes on through UpdateComplete.
  if (auto* search = PanelAs<IPanelFriendSearch>(IPanelFriendSearch::kTag)) {
    search->UpdateRecommandUsers();
  } else if (auto* offers = PanelAs<IPanelFriendOfferList>(IPanelFriendOfferList::kTag)) {
    offers->UpdateOffers();
  } else if (auto* friends = PanelAs<IPanelFriendList>(IPanelFriendList::kTag)) {
    friends->UpdateFriends();
  } else {
    UpdateComplete();
  }
}
