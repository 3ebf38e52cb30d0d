#pragma once

#include <cstdint>

#include "app/BaseCampClanPanels.h"
#include "panels/kit/KitPanel.h"

// The alliance war's rewards and the clan's war record, in three tabs: the result rewards, the
// season rewards with the clan's standing, and the record the server sends on request.
class CPanelAllianceTotalWarInfo : public CKitPanel, public IPanelAllianceTotalWarInfo {
 public:
  static constexpr int kTag = IPanelAllianceTotalWarInfo::kTag;
  static constexpr const char* kLayout = "ui/xml/panelalliancetotalwarinfo.xml";
  enum eTagId : int { eContent = 1000, eTabs = 1100, eSwitch = 2000, eRecordTitle = 2300, eRecordList = 2301 };
  enum eTab : int { eResultTab = 1, eSeasonTab = 2, eRecordTab = 3 };
  enum eControl : uint16_t { eResultReward = 1, eSeasonReward, eBattleRecord, eRanking, eTotalWarInfo, eBattleInfo };

  static CPanelAllianceTotalWarInfo* create(CSceneBase* scene);
  using CKitPanel::initWithSceneBase;
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  void keyBackClicked() override { Close(); }

  void SelectedInfoTab(int tab);
  void SetBattleRecord(const protocol::OrderedMap<unsigned short, _sATW_BattleLog_Node>& log) override;

  void OnResultReward(engine::Ref*) { SelectedInfoTab(eResultTab); }
  void OnSeasonReward(engine::Ref*) { SelectedInfoTab(eSeasonTab); }
  void OnBattleRecord(engine::Ref*);
  void OnRankingInfo(engine::Ref*);
  void OnTotalWarInfo(engine::Ref*) {}
  void OnBattleInfo(engine::Ref*);

 private:
  void SetResultReward();
  void SetSeasonReward();
  engine::Node* Tab(int tab) const;
};
