#pragma once

#include <array>
#include <cstdint>

#include "app/BaseCampPanels.h"
#include "app/BaseCampReplyPanels.h"
#include "data/records/BaseCampRecords.h"
#include "engine/RefPtr.h"
#include "panels/kit/KitPanel.h"
#include "session/PanelContracts.h"

class COperationAreaMap;
class CPanelOperationInfo;
class CTouchScrollView;

// The player-versus-player map (tag 400065, layout "ui/xml/panel_operationarea.xml"): the
// touch scroll view 1000 > 1400 holding the board (tag 100), the occupied rewards' sums 1000 >
// 1300 > 1301 to 1305 (gold, credit, RP, promotion, construction), and under 3000 the period's
// countdown 3002 and the collect button 3003 > 1 (control 1) with its badge 4000. Its children
// are the expanded PvP start (400064, from the registry) and the operation information (400063).
// The children enter (and join the scene's stack) before the area, which stays in front of
// them for the back key. The view's zoom and position are kept in the
// settings' transient values across openings; the ranking reward is asked for on the first
// opening of a session.
class CPanelOperationArea : public CKitPanel,
                            public IPanelOperationArea,
                            public IPanelOperationAreaRewards,
                            public IPanelOperationAreaTarget {
 public:
  static constexpr int kTag = IPanelOperationArea::kTag;
  static constexpr int kExpandedStartTag = 400064, kModalTag = 400022;
  static constexpr const char* kLayout = "ui/xml/panel_operationarea.xml";
  // Callback ids of its popups.
  enum eCallback : unsigned long { eAttackCell = 100, eCollected = 101, ePeriodOver = 102 };

  static CPanelOperationArea* create(CSceneBase* scene);
  using CKitPanel::initWithSceneBase;
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  void onEnterTransitionDidFinish() override;
  void onExit() override;
  void update(float dt) override;
  void keyBackClicked() override;
  engine::Node* FindChild(int id) override;

  void RefreshOperationArea(uint16_t cellsLost) override;
  void OccupiedRewardGetSuccess() override;
  void openRankRewardPanel(unsigned char rank) override;
  // The attackable cell tapped, kept once its battle is asked for and forgotten when its popup
  // is answered otherwise, another cell is tapped or the area is refreshed; (23, 20) for none,
  // as a start from the expanded box must read.
  uint16_t GetTarget() const override { return uint16_t(target_.Row | target_.Column << 8); }

  void OpenOperationAreaStatusPopup(const _sOperationAreaIndex& cell);
  void OnGetOccupiedReward(engine::Ref*);
  void SetOccupiedRewardTime();

  const std::array<uint32_t, 6>& GetRewards() const { return rewards_; }
  COperationAreaMap* GetMap() const { return map_; }
  CTouchScrollView* GetView() const { return view_; }

 private:
  void SetOperationAreaMap();
  void CalcOccupiedReward();
  void ShowExpandedStart();
  bool PeriodRunning() const;

  std::array<uint32_t, 6> rewards_{};  // by reward kind; 0 stays 0
  COperationAreaMap* map_ = nullptr;   // child of the view
  CTouchScrollView* view_ = nullptr;   // from the layout
  // Kept while the area lives, whoever takes them out of it.
  engine::RefPtr<CPanelOperationInfo> info_;
  engine::RefPtr<CPanelBase> expandedStart_;
  _sOperationAreaIndex target_{23, 20};
  float elapsed_ = 0;
};
