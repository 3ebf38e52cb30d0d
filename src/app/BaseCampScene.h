#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/BaseCampReplies.h"
#include "app/BaseCampSession.h"
#include "battlescene/scene/BattleStartInfo.h"
#include "engine/Geometry.h"
#include "engine/RefPtr.h"
#include "platform/RuntimeBridge.h"
#include "platform/SceneHost.h"
#include "protocol/SceneSinks.h"
#include "ui/SceneBase.h"

class CBasecampBuildingNode;
class CKelmUpdater;
class CUserInfoMgr;
struct _sItemData;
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
// and walks the entry sequence. It owns a handler of each reply family (CBaseCampReplies, the
// families' files BaseCamp<Family>Replies.cpp), through which the session's replies reach it.
class CBaseCampScene final : public CSceneBase,
                             public CBaseCampReplies,
                             public ISceneHost,
                             public IPurchaseHost {
 public:
  static constexpr int kTag = 400000;
  static constexpr int kMapRootTag = 2;
  static constexpr int kBuildingLayerTag = 100, kMiddleBackTag = 101, kBackBackTag = 102,
                       kArrowLayerTag = 103;
  static constexpr int kLoadingImageTag = 104;
  static constexpr int kFirstCloudTag = 201, kClouds = 11;   // on the back background
  static constexpr int kFirstCrateTag = 100, kCrates = 6;    // on the supply depot's node
  static constexpr int kArrowFadeTag = 101;                  // a notice arrow's fade
  static constexpr const char* kLayout = "ui/xml/basecampscene.xml";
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
  // The scene's reply handlers are made with it; they keep the reference only.
  CBaseCampScene() : CBaseCampReplies(*this) {}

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
  void onEnter() override;
  void onExit() override;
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
  // The side of the screen a building's notice arrow shows on: -1 left, 1 right, 0 none.
  int NoticeArrow(uint8_t building) const { return building < 9 ? arrows_[building] : 0; }

  // ---- Refresh.
  void RefreshUserInfoView();
  void RefreshCurrentPanel();
  void UpdateClanShopItemList();

  // ---- Load chain and entry sequence.
  // Asks for the first stale block of the player state; with none, the entry goes on.
  void LoadUserDataFromServer();
  void RQ_NotifyInfo();
  void RQ_EventSettingInfo();
  void UpdateSupplyDepotImg();
  void UpdateMyUnit();
  void UpdateComplete();
  void BaseCampEnterFSM();
  // The callback id of the beginner event pages' close.
  static constexpr unsigned long kBeginnerEventClosed = 6;
  // The entry sequence run on from the step (the boards it opened call it as they close).
  void ContinueEnterFSM(uint8_t step) {
    enterStep_ = step;
    BaseCampEnterFSM();
  }
  void OpenAttendancePanel();
  void OpenStampEvent(uint16_t event);
  uint16_t CheckStampEventOpen(uint8_t location) const;
  bool CheckEventBannerReview();
  void OpenEventBanner();
  void OpenBeginnerEvent();
  uint8_t EnterStep() const { return enterStep_; }
  // The battle button's badge tests: a campaign newly open, joint-operation entries left in a
  // season that runs on, an event battle running with plays left.
  bool IsNewCampaignNotify() const;
  bool IsJointOperationNotify() const;
  bool IsEventMissionNotify() const;
  // Announces the campaigns that just opened, one after another; their count.
  int CheckNewCampaignOpen();
  void RunOpenNewCampaignAction(uint16_t campaign);
  void EndOpenNewCampaignAction();
  bool IsEntering() const { return entering_; }
  // Entries whose load chain has come to its UpdateComplete. A chain whose replies all arrive
  // in one network pump runs from the entry to its end inside one frame, so a watcher that
  // looks at IsEntering between frames may never see it set: it waits for this count instead.
  uint32_t EntriesLoaded() const { return entriesLoaded_; }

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
  // The last start as it went to the battle, with its unit art.
  const _sBattleStartInfomation& LastBattleStart() const { return lastStart_; }
  const std::vector<uint16_t>& LastBattleUnitArt() const { return lastStartArt_; }

  // ---- Rewards.
  // Stores a reward of the item as the new total of what the item's kind counts.
  void ReceiveItem(unsigned short item, unsigned int amount);

  // ---- The store's results from the app (the running base camp is the purchase host).
  CSceneBase* GetPurchaseScene() override;
  void IABItemResult(int code, bool ok, const std::string& receipt,
                     const std::string& signature) override;
  void IABItemResultForPC(int code);
  // The scene asks for the result 0.7 s later.
  void IABItemResultReady() override;

 private:
  friend class CBaseCampReplyFamily;

  CUserInfoMgr& User() const;
  CSettingInfoMgr& Settings() const;
  bool InStack(const CControlLayer* panel) const;
  // The scene's sheets, kept, from the writable folder.
  void LoadSheets();
  // The map root and its four layers from the layout; an empty node stands in, with a log
  // line, for each the file does not give.
  void BuildMap();
  // A node the layout puts at a tag the scene looks up (its panels, popups, blocker and loading
  // image) would pass for an open panel: a quit popup never shown, taps or the back key
  // blocked for good, a frame menu out of reach. Such nodes go, with a log line.
  void DropNodesAtSceneTags(const std::vector<engine::Node*>& before);
  void LoadBuildingAnimationSpriteCache();
  void CreateBuildings();
  void CreateNoticeArrow(uint8_t building);
  void CreateFrameMenus();
  void RunCloudActions();
  void CreateSupplyCrates();
  void CreateLoadingImage();
  // The building's arrow: shown with its notice, faded in on the side where the building lies
  // off screen, faded out while the building is on screen.
  void UpdateIndecator(uint8_t building, float screenWidth);
  void BuildingInfoPanelOpenAction();
  void BuildingInfoPanelCloseAction();
  void OpenQuitPopup();
  void SetLoadingImageVisible(bool visible);
  // Clears the replay flag and forgets the previous battle (its mode, reopening and numbers).
  void ForgetPrevBattle();
  void StartTutorialZeroIfEnabled();
  void AddPanel(CControlLayer* panel, int tag, int zOrder = 0);

  // Calls the shop and the event shop that are open.
  template <class F>
  void ForShops(F call);
  void ReceiveBuildingResource(const _sItemData& row, unsigned int amount);
  void ReceiveVipPoints(unsigned int points);
  // The in-place update of the units' art; its end comes back to the handler (null: none) as
  // CB_UPDATE_COMPLETE.
  void LoadUnitArt(const std::vector<uint16_t>& unitTypes, ICallBackHandler* handler);
  // Adds the out-of-date files of the units' art folders (type 0 skipped) to the updater's list.
  CKelmUpdater& QueueUnitArt(const std::vector<uint16_t>& unitTypes);
  // A new total of a building resource (category 0, index 0 or 1) or a unit upgrade resource
  // (category 1); an index out of range is logged under the reply's name.
  void StoreResource(const char* reply, const _sUpgradeResourceInfo& resource);
  void UpdateStoreResult(float dt);
  void FriendArtArrived();
  bool IsRunningEventBattle(const _sToolEventInfo& event) const;
  void OpenShopOnCategory(uint8_t category);
  std::vector<uint16_t> OwnedUnitTypes() const;
  // The base camp badge's test of one building.
  bool BuildingBadge(uint8_t building, int64_t now) const;
  bool ClanBadge() const;
  // Through the updater in battle mode with the units' art, or at once with the updater off.
  void StartBattle(const _sBattleStartInfomation& info, std::vector<uint16_t> unitTypes);

  std::shared_ptr<IBaseCampSession> session_;
  std::vector<engine::RefPtr<CControlLayer>> stack_;  // oldest first
  engine::Node* mapRoot_ = nullptr;
  engine::Vec2 mapRest_;  // where the layout put the map root; the zoom-out returns there
  engine::Node* buildingLayer_ = nullptr;
  engine::Node* middleBack_ = nullptr;
  engine::Node* backBack_ = nullptr;
  engine::Node* arrowLayer_ = nullptr;
  engine::Node* loadingImage_ = nullptr;
  engine::Node* explainLayer_ = nullptr;
  CBasecampBuildingNode* buildings_[9] = {};
  engine::Sprite* noticeArrows_[9] = {};
  engine::Vec2 mapPositions_[9];
  int arrows_[9] = {};
  uint8_t selected_ = kNoBuilding;
  engine::Vec2 lastTouch_;
  bool dragging_ = false;
  bool dragAllowed_ = false;
  bool buildingLock_ = false;
  bool backKeyBlock_ = false;
  bool entering_ = false;
  uint32_t entriesLoaded_ = 0;
  bool eventSettings_ = false;
  bool updateScheduled_ = false;
  // The last open panel closed: the sheets only the closed panels drew from go at the next
  // frame's update, once the panels are gone.
  bool sheetsReleaseDue_ = false;
  bool storeResultWaiting_ = false;
  float storeResultWait_ = 0;  // seconds since the app said a store result waits
  uint8_t enterStep_ = 1;
  std::vector<uint16_t> newCampaigns_;
  size_t newCampaignShown_ = 0;
  PrevBattle prev_;
  _sBattleStartInfomation lastStart_;
  std::vector<uint16_t> lastStartArt_;
};
