#pragma once

#include <cstdint>

#include "app/BaseCampClanPanels.h"
#include "panels/kit/DueRefresh.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

class CAllianceTotalWarMemberItem;

// The alliance total war: the player's and the enemy clan side by side, the war's countdown and
// season, one clan's standing and members at a time, and the battle against a chosen enemy
// member. Its entry runs the opponent, season and own-clan requests, the members' unit art and
// the reward claim, one step per reply. Steps met by the request lock go out once it is free; a
// war end still past after the reload asks for it again only once.
class CPanelAllianceTotalWar : public CKitPanel, public IPanelAllianceTotalWar {
 public:
  static constexpr int kTag = IPanelAllianceTotalWar::kTag;
  static constexpr const char* kLayout = "ui/xml/panelalliancetotalwar.xml";
  enum eTagId : int {
    eContent = 1000, eTimeBlock = 1100, eTimeGauge = 1101, eTimeLabel = 1102, eSeasonLabel = 1103,
    eClanArea = 1200, eTurned = 1201, eClanBlock = 1210, eClanMark = 1211, eClanName = 1212,
    eParticipants = 1213, eScore = 1214, eRanking = 1215, eRecords = 1216, eFlagsTaken = 1217,
    eFifthRecord = 1218, eViewSwitch = 1219, eBattleBlock = 1220, ePhase = 1221, eOwnMark = 1222,
    eEnemyMark = 1223, eOwnFlags = 1224, eEnemyFlags = 1225, eOwnGauge = 1226, eEnemyGauge = 1227,
    eListBlock = 1230, eList = 1231, eControls = 2000, eEnemyControls = 2100, eAttacksHolder = 2130,
    eAttacksLeft = 2131, eOwnControls = 2200
  };
  enum eControl : uint16_t { eAbout = 1, eOwnClan, eEnemyClan, eRank, eInfo, eBattle, eMember };
  // Callback ids: 0 the battle confirmation, 1 the entry again, 2 to the clan main.
  enum eCallback : unsigned long { eConfirmBattle = 0, eRestart = 1, eToClanMain = 2 };

  static CPanelAllianceTotalWar* create(CSceneBase* scene);
  using CKitPanel::initWithSceneBase;
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void CallbackMethod(unsigned long id, void* data) override;
  void keyBackClicked() override;

  void AllianceTotalWarEnterFSM() override;
  void SetClanView(bool own);
  void update(float seconds) override;

  void OnAboutTotalWar(engine::Ref*);
  void OnOpenMyclanInfo(engine::Ref*) { SetClanView(true); }
  void OnOpenEnemyClanInfo(engine::Ref*) { SetClanView(false); }
  void OnOpenRankInfo(engine::Ref*);
  void OpenTotalWarInfo(engine::Ref*);
  void OnBattleStart(engine::Ref*);
  void OnSelectMember(engine::Ref* row);

  uint8_t EntryStep() const { return step_; }
  bool OwnView() const { return own_; }
  CAllianceTotalWarMemberItem* SelectedRow() const { return selected_; }
  // Seconds of the war left by the server clock.
  int64_t Remaining() const;

 private:
  void UpdateClanInfo(const _sClanMainInfo& clan);
  void UpdateBattleInfo(const _sClanMainInfo& own, const _sClanMainInfo& enemy);
  void UpdateMemberList();
  void UpdateControl();
  void UpdateResources();
  void BattleStart();
  void ConsiderNotice();
  void OpenBeside(int tag);

  uint8_t step_ = 0;
  bool own_ = false;
  CAllianceTotalWarMemberItem* selected_ = nullptr;  // a row of the list, not owned
  CPendingRequest steps_{this};
  CDueRefresh warEnd_;
  CUnitArtGate art_{this};
};
