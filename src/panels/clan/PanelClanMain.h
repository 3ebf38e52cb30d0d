#pragma once

#include <cstdint>

#include "app/BaseCampClanPanels.h"
#include "panels/kit/KitPanel.h"

// The hub of the player's own clan: its row, notice, building levels, resources, top five
// contributors and the countdown to the end of the attendance day. It runs the daily attendance
// and asks for the clan's attendance reward, and opens the other clan screens.
class CPanelClanMain : public CKitPanel, public IPanelClanMain {
 public:
  static constexpr const char* kLayout = "ui/xml/panelclanmain.xml";
  enum eTag : int {
    eContent = 1, eCountdownGauge = 100, eCountdownText = 101, eRowAnchor = 1000, eNotice = 1100,
    eNoticeText = 1101, eLevels = 1200, eLevelHolder = 1201, eTopUsers = 2000, eFirstName = 2001,
    eFirstContribution = 2006, eExtraMenu = 2100, eExtraItem = 2102, eFirstResource = 3000,
    eBadges = 4000, eBadgeMenu = 4100, eAttendanceButton = 4110, eManageButton = 4120, eBadge = 4200,
    eClanRow = 1001  // the clan's row, made at the anchor
  };
  enum eControl : uint16_t {
    eManagement = 1, eRaid, eConquest, eRank, eMember, eShop, eAttendance, eBuildings
  };
  // The dialog's callback id for the attendance result.
  static constexpr unsigned long kAttendanceResultId = 1;
  // Tags of the screens it opens (those of panels not built here go through the registry).
  static constexpr int kManagementTag = 400079, kUserListTag = 400078, kShopTag = 400087,
                       kBuildingsTag = 400086, kRankingTag = 400081;

  static CPanelClanMain* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void keyBackClicked() override;
  void CallbackMethod(unsigned long id, void* data) override;

  void SetClanInfo() override;
  void SetClanNotice();
  void SetClanBenefit();
  void SetClanContributivenessTopUser();
  void SetClanResources();
  void SetClanNextAttendanceRemianTime();
  void SetAttendenceButtonNotice(bool on);
  void SetClanManageButtonNotice(bool on);
  void CheckClanManageNotify();
  void StopClanAttendance();
  void RS_ClanAttendance(uint32_t contribution, uint32_t clanPoint, uint8_t rewardKind,
                         uint32_t rewardTotal) override;
  void RS_ClanAttendanceClanReward(const _sClanResourceInfo& resources) override;
  void ClannAttendanceClanReward();

  void OnClanManageMent(engine::Ref* sender);
  void OnClanRaid(engine::Ref* sender);
  void OnClanConquest(engine::Ref*) {}
  void OnClanRank(engine::Ref* sender);
  void OnClanMember(engine::Ref* sender);
  void OnClanShop(engine::Ref* sender);
  void OnClanAttendance(engine::Ref* sender);
  void OnClanBuildingEnter(engine::Ref* sender);

 private:
  void NextAttendanceRemainTimeScheduleCheck(float) { SetClanNextAttendanceRemianTime(); }
  // Opens the registered screen and, when `inPlace`, leaves for it.
  void OpenScreen(int tag, bool inPlace);
  void Notice(int titleUi, int textSystem);
};
