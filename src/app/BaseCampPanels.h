#pragma once

#include <cstdint>
#include <span>
#include <string>

struct _sBuildingBasicInfo;
struct _sBuildingBasicData;
class ICallBackHandler;

// What the base camp calls on the panels it keeps or opens, found as children of the scene
// layer by their tags or made through the panel registry under them. Each panel library
// implements its contract; a tag nobody registered leaves its calls skipped.

// CPanelTopMenu (400001), created with the scene and never closed.
class IPanelTopMenu {
 public:
  static constexpr int kTag = 400001;
  virtual ~IPanelTopMenu() = default;
  virtual void UpdateInfo() = 0;
  virtual void NotifyShop(bool on) = 0;
  virtual void NotifyOption(bool on) = 0;
  virtual void NotifyPost(bool on) = 0;
  virtual void NotifyDailyQuest(bool on) = 0;
  virtual void CheckIsRemainDailyQuest() = 0;
  // Offers TP or CP for purchase (true: the player is short of it); a top menu without the
  // offer does nothing.
  virtual void CheckPurchasableTP(bool shortOfTp) { (void)shortOfTp; }
  virtual void CheckPurchasableCP(bool shortOfCp) { (void)shortOfCp; }
};

// CPanelBottomMenu (400002), created with the scene and never closed.
class IPanelBottomMenu {
 public:
  static constexpr int kTag = 400002;
  virtual ~IPanelBottomMenu() = default;
  // Set: the menu offers the way back to the base camp instead of the battle button.
  virtual void SetBattleBtnState(bool set) = 0;
  virtual bool GetBattleBtnState() const = 0;
  virtual void SetEtcMenuVisible(bool visible) = 0;
  virtual void NotifyBaseCamp(bool on) = 0;
  virtual void NotifyBattle(bool on) = 0;
  virtual void NotifyClan(bool on) = 0;
  virtual void NotifyOccupiedReward(bool on) = 0;
  virtual void CheckEventShopCondition() = 0;
};

// CPanelRightMenu (400113), created with the scene and never closed.
class IPanelRightMenu {
 public:
  static constexpr int kTag = 400113;
  virtual ~IPanelRightMenu() = default;
  virtual void UpdateNewUserEvent() = 0;
  virtual void UpdateGrowthFund() = 0;
};

// The unit panels with upgradable badges on their rows (the barracks 400005, the sale 400006,
// the material and base choices 400008, 400009, 400011, 400012, training 400039, main unit
// 400024, support deploy 400026, research material 400045), redrawn after the options change
// the unit-upgrade notice.
class IUnitSlotNotify {
 public:
  static constexpr int kTags[] = {400005, 400006, 400009, 400012, 400008, 400011, 400039, 400024, 400026, 400045};
  virtual ~IUnitSlotNotify() = default;
  virtual void CheckAllUnitSlotNotify() = 0;
};

// CPanelBuildingInformation (400003), opened by a building tap.
class IPanelBuildingInformation {
 public:
  static constexpr int kTag = 400003;
  virtual ~IPanelBuildingInformation() = default;
  // Binds the panel to the building before it is added; false when it cannot show it.
  virtual bool SetBuilding(uint8_t building, const _sBuildingBasicInfo& info,
                           const _sBuildingBasicData& row) = 0;
  virtual void UpdateResources() = 0;
};

// CPanelNationSelect (400108), opened on entry while the player has no nation.
class IPanelNationSelect {
 public:
  static constexpr int kTag = 400108;
  virtual ~IPanelNationSelect() = default;
};

// CPanelAttendance (400091).
class IPanelAttendance {
 public:
  static constexpr int kTag = 400091;
  virtual ~IPanelAttendance() = default;
  virtual void SetBeginnerAttendance(bool beginner) = 0;
  virtual void RunAttendanceAni() = 0;
};

// CPanelStampEvent (400114).
class IPanelStampEvent {
 public:
  static constexpr int kTag = 400114;
  virtual ~IPanelStampEvent() = default;
  virtual bool SetStampEvent(uint16_t event) = 0;
  virtual void RunItemGetAni() = 0;
};

// CPanelBeginnerEvent: made under this registry key and added without a tag (400115 is the
// unit type list's); its close reports callback 6.
class IPanelBeginnerEvent {
 public:
  static constexpr int kKey = 400205;
  virtual ~IPanelBeginnerEvent() = default;
};

// The event list (CPanelEvent) and one event banner (CPanelEventBanner), which no screen opens
// yet: made under these registry keys. The banner's arguments: {banner index, 1 for the popup
// mode else 0}; an index the banner list lacks makes none.
constexpr int kEventListKey = 400206;
constexpr int kEventBannerKey = 400207;

// The in-place updater's modal layer (400067): the back key waits while it is open.
constexpr int kUpdaterModalTag = 400067;
// The unit arrival popup (400021): its closing makes every open panel redraw.
constexpr int kRecruitUnitPopupTag = 400021;

// CPanelRecruitUnitPopup, made through the registry under kRecruitUnitPopupTag by every opener:
// presents the units of these DB ids in order (ids without a card are left out); after the last
// its confirm reports 8 (data: an int 1) to the handler when one is given.
class IPanelRecruitUnitPopup {
 public:
  static constexpr int kTag = kRecruitUnitPopupTag;
  virtual ~IPanelRecruitUnitPopup() = default;
  virtual void Present(std::span<const uint64_t> unitDBIDs, ICallBackHandler* handler) = 0;
};

// CPanelUnitDetailInfo (400017) of an owned unit, made through the registry. Opened from a unit
// list it steps through that list: callback 400017 (previous) or 400018 (next) to its handler
// with the panel as data (an IPanelUnitDetailInfo*), 400019 after an upgrade changed the unit.
class IPanelUnitDetailInfo {
 public:
  static constexpr int kTag = 400017;
  static constexpr unsigned long kPrevious = 400017, kNext = 400018, kUpgraded = 400019;
  virtual ~IPanelUnitDetailInfo() = default;
  // The unit shown and the list told; `stepping` shows the previous and next buttons.
  virtual void ShowUnit(uint64_t dbId, ICallBackHandler* handler, bool stepping) = 0;
  virtual void UpdateUnitInfo(uint64_t dbId) = 0;
};
// CPanelUnitInfo, the stat sheet, tagged by openers that find it again.
constexpr int kUnitInfoTag = 400027;

// The selection panels the base camp reopens after a battle; each takes its arguments before
// it is added.
class IPanelSelectCampaignMission {
 public:
  static constexpr int kTag = 400015;
  virtual ~IPanelSelectCampaignMission() = default;
  virtual void SetMission(uint16_t campaign, uint16_t mission) = 0;
};
class IPanelSelectEventMission {
 public:
  static constexpr int kTag = 400096;
  virtual ~IPanelSelectEventMission() = default;
  // The event battle's campaign: the panel finds the running event of it.
  virtual void SetMission(uint16_t campaign, uint16_t mission) = 0;
};
constexpr int kSelectBattleModeTag = 400013;
constexpr int kSupplyDepotConvertTag = 400033;
constexpr int kUnitListTag = 400005;
constexpr int kJointOperationTag = 400099;
constexpr int kAllianceTotalWarTag = 400103;

// CPanelBattleInformation (400016): the mission a campaign start belongs to.
class IPanelBattleInformation {
 public:
  static constexpr int kTag = 400016;
  virtual ~IPanelBattleInformation() = default;
  virtual uint16_t GetCampaign() const = 0;
  virtual uint16_t GetMission() const = 0;
  virtual void OnBattleStart() = 0;
};

// The operation-area panel (400065) as a versus start reads it: the target cell.
class IPanelOperationAreaTarget {
 public:
  static constexpr int kTag = 400065;
  virtual ~IPanelOperationAreaTarget() = default;
  virtual uint16_t GetTarget() const = 0;
};

// CPanelPopup_Shop made through the registry by clan panels that send a player short of credit
// to the shop; unregistered, nothing opens.
class IPanelPopupShop {
 public:
  static constexpr int kShopPopupKey = 400020;
  virtual ~IPanelPopupShop() = default;
  virtual void OpenPopupPanel(uint8_t style, const std::string& title, const std::string& text, const char* second,
                              unsigned long callbackId, ICallBackHandler* handler) = 0;
};
