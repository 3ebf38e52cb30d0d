#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "app/BaseCampSession.h"
#include "engine/Geometry.h"
#include "engine/RefPtr.h"
#include "platform/SceneHost.h"
#include "protocol/SceneSinks.h"
#include "ui/SceneBase.h"

class CBasecampBuildingNode;
class CUserInfoMgr;
class CSettingInfoMgr;
namespace engine {
class Scene;
class Sprite;
class Touch;
class Event;
}  // namespace engine

// The hub of the game: the scrollable map of nine buildings with the frame menus around it.
// It keeps the stack of open panels and routes the back key, turns a building tap into the
// building information panel, reloads stale parts of the player state one request at a time
// and walks the entry sequence, and takes the session's replies for its panels.
class CBaseCampScene final : public CSceneBase, public IBaseCampSceneSink, public ISceneHost {
 public:
  static constexpr int kTag = 400000;
  static constexpr int kMapRootTag = 2;
  static constexpr int kBuildingLayerTag = 100, kMiddleBackTag = 101, kBackBackTag = 102,
                       kArrowLayerTag = 103;
  static constexpr int kLoadingImageTag = 104;
  static constexpr int kBlockerTag = 400022;
  static constexpr int kQuitPopupTag = 400047;
  static constexpr int kChatListTag = 2000;
  static constexpr uint8_t kNoBuilding = 9;
  static constexpr uint8_t kNoBattleKind = 4, kNoBattleMode = 6;
  static constexpr float kMapMinX = 320, kMapMaxX = 970;           // building layer, points
  static constexpr float kDragStartInches = 0.13125f, kDragStepInches = 0.04375f;

  // A new engine scene holding a new base camp layer.
  static engine::Scene* scene();
  // The same after a battle: the layer knows what was played and shows the loading image.
  static engine::Scene* scene(uint8_t kind, uint8_t mode, uint16_t campaign, uint16_t mission);
  static CBaseCampScene* create();

  // The previous battle, as the return from a battle stores it.
  struct PrevBattle {
    bool returned = false;  // the load chain asks the notices first
    bool reopen = false;    // the chain's completion reopens by kind
    uint8_t kind = kNoBattleKind;
    uint8_t mode = kNoBattleMode;
    uint16_t campaign = 0;
    uint16_t mission = 0;
  };

  bool init() override;
  void HandlerRegisterStep() override {}
  void onEnterTransitionDidFinish() override;
  void update(float dt) override;

  // ---- Panel stack.
  void NotifyPanelOpened(CControlLayer* panel) override;
  void NotifyPanelClosed(CControlLayer* panel) override;
  // The newest panel's back key; false with no panel open.
  bool CloseFrontPanel();
  // Every open panel's back key once, newest first, then removes what is still open.
  void CloseAllOpenedPanel() override;
  size_t OpenPanelCount() const { return stack_.size(); }
  CControlLayer* FrontPanel() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  // The scene's child of the tag when it fulfils the contract, else null.
  template <class Contract>
  Contract* PanelAs(int tag) const {
    return dynamic_cast<Contract*>(getChildByTag(tag));
  }

  // ---- Tutorial host.
  void SetExplainVisible(bool visible) override;
  void SetBattleStatus(uint8_t) override {}
  void OpenBuildingInfoPanel(uint8_t building) override;
  // Target 10: building 0's normal image.
  engine::Node* FindChild(int target) override;

  // ---- Input.
  void keyBackClicked() override;
  void CallbackMethod(unsigned long id, void* data) override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
  // Parallax scroll by dx points, undone where the building layer would leave 320..970.
  bool MovingBG(float dx);
  bool IsBuildingPanelLocked() const { return buildingLock_; }
  uint8_t SelectedBuilding() const { return selected_; }

  // ---- Refresh.
  void RefreshUserInfoView();
  void RefreshCurrentPanel();

  // ---- Load chain and entry sequence.
  void LoadUserDataFromServer() override;
  void RQ_NotifyInfo();
  void RQ_EventSettingInfo();
  void UpdateSupplyDepotImg();
  void UpdateMyUnit();
  void UpdateComplete();
  void BaseCampEnterFSM();
  void OpenAttendancePanel();
  void OpenStampEvent(uint16_t event);
  uint16_t CheckStampEventOpen(uint8_t location) const;
  bool CheckEventBannerReview();
  void OpenEventBanner();
  void OpenBeginnerEvent();
  uint8_t EnterStep() const { return enterStep_; }
  bool IsEntering() const { return entering_; }

  // ---- Previous battle.
  void SetPrevBattleInfo(uint8_t kind, uint8_t mode, uint16_t campaign, uint16_t mission);
  const PrevBattle& GetPrevBattle() const { return prev_; }
  void SetModalImgVisible();
  // The chain's completion after a battle: the panel the player came from, or the battle again.
  void ReopenByLastBattle();
  void OnNextBattle();
  void OnNextPVP();
  // The running event battle the previous battle belonged to, or null.
  const _sToolEventInfo* GetPrevEventBattle() const;

  // ---- Replies that continue the chain.
  void RS_LoadUserDataFromServer() override { LoadUserDataFromServer(); }
  void RS_NotifyInfo(const _sNotifyInfo& notices) override;
  void RS_EventSettingInfo() override;

 private:
  CUserInfoMgr& User() const;
  CSettingInfoMgr& Settings() const;
  bool InStack(const CControlLayer* panel) const;
  void BuildMap();
  void CreateBuildings();
  void CreateFrameMenus();
  void BuildingInfoPanelOpenAction();
  void BuildingInfoPanelCloseAction();
  void OpenQuitPopup();
  void SetLoadingImageVisible(bool visible);
  // Clears the replay flag and forgets the previous battle (its mode, reopening and numbers).
  void ForgetPrevBattle();
  void StartTutorialZeroIfEnabled();
  void AddPanel(CControlLayer* panel, int tag, int zOrder = 0);
  // Sends with no request outstanding.
  void SendIfUnlocked(const IBaseCampSession::GameRequest& send);

  std::shared_ptr<IBaseCampSession> session_;
  std::vector<engine::RefPtr<CControlLayer>> stack_;  // oldest first
  engine::Node* mapRoot_ = nullptr;
  engine::Node* buildingLayer_ = nullptr;
  engine::Node* middleBack_ = nullptr;
  engine::Node* backBack_ = nullptr;
  engine::Node* arrowLayer_ = nullptr;
  engine::Node* loadingImage_ = nullptr;
  engine::Node* explainLayer_ = nullptr;
  CBasecampBuildingNode* buildings_[9] = {};
  engine::Vec2 mapPositions_[9];
  uint8_t selected_ = kNoBuilding;
  engine::Vec2 lastTouch_;
  bool dragging_ = false;
  bool dragAllowed_ = false;
  bool buildingLock_ = false;
  bool backKeyBlock_ = false;
  bool entering_ = false;
  bool eventSettings_ = false;
  bool updateScheduled_ = false;
  uint8_t enterStep_ = 1;
  PrevBattle prev_;
};

