#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

// The player-versus-player strip of the operation area (tag 400063, a child of the area,
// layout "ui/xml/paneloperationinfo.xml"): under node 1000 the player's score 1001, rank 1002
// and grade 1003 and the time left in the period 1004 (refreshed once a minute). Controls: 1
// the battle record (400060), 2 the top ranking (400061, after RQ_TopRankerInfo), 3 the
// ranking rewards (400062); the record and the ranking open once their units' art is there.
// Touches off its children pass through to the map.
class CPanelOperationInfo : public CKitPanel, public IPanelOperationInfo {
 public:
  static constexpr int kTag = IPanelOperationInfo::kTag;
  static constexpr int kRecordTag = 400060, kRankingRewardTag = 400062;
  static constexpr const char* kLayout = "ui/xml/paneloperationinfo.xml";
  enum ePending : uint8_t { eNone = 0, eRecord = 1, eTopRanking = 2 };

  static CPanelOperationInfo* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  // CB_UPDATE_COMPLETE: opens the pending panel (which stays pending).
  void CallbackMethod(unsigned long id, void* data) override;
  void keyBackClicked() override {}
  void update(float dt) override;

  void SetPVPInfo();
  void SetPVPRemainTime();
  void OnPVPRecord(engine::Ref*);
  void OnTopRanking(engine::Ref*);
  void OnRankingReward(engine::Ref*);
  void OpenTopRanker(const protocol::OrderedMap<unsigned short, _sUserRankingInfo>& rankers) override;

  uint8_t GetPending() const { return pending_; }

 private:
  float elapsed_ = 0;
  uint8_t pending_ = eNone;
  protocol::OrderedMap<unsigned short, _sUserRankingInfo> rankers_;
  CUnitArtGate art_{this};
};
