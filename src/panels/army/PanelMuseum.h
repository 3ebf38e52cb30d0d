#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/army/MuseumCardList.h"

// The museum (tag 400073, layout "ui/xml/panelmuseum.xml"): every kind of unit types 0 to 3 the
// spec table lists for it, greyed until collected, badged while its maximum-level reward waits,
// marked once received; type tabs 1000 > 1100 > 1120 (every opening starts on all), nation combo
// 1110 (kept), the counts 1000 > 1300 > 1320 (collected) and 1330 (received) of the kinds shown
// and the type icon 1000 > 1300 > 1310. Its states are asked on entering; the tutorial 11 starts
// once they arrive. A kind's detail opens in museum mode, where its reward is claimed.
// Controls: 1 a kind, 2 type, 3 nation.
class CPanelMuseum : public CMuseumCardList, public IPanelMuseum {
 public:
  static constexpr const char* kLayout = "ui/xml/panelmuseum.xml";
  static constexpr uint8_t kTutorial = 11;
  enum eMuseumState : uint8_t { eNotCollected = 0, eCollected = 1, eRewardWaiting = 2, eRewarded = 3 };

  static CPanelMuseum* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void onEnterTransitionDidFinish() override;
  void UpdateUnitList() override;

  // IPanelMuseum.
  void ReLoadUnitList() override;
  void OnRecievedReward() override;

  static void ResetNationFilter() { nation_ = kAllNations; }

 protected:
  uint8_t& NationFilter() override { return nation_; }
  uint8_t DetailMode() const override { return 1; }
  ICallBackHandler* DetailHandler() override { return this; }
  int TypeTabs() const override { return 1120; }
  int NationCombo() const override { return 1110; }
  void OnTypeChanged() override;

 private:
  void InitUnitList();
  static uint8_t nation_;
};

// The season's units (tag 400094, layout "ui/xml/panelseasonunitlist.xml"): the normal list
// (kind 0, every opening) or the bonus list (kind 1) of the season table, in the museum's order
// and filters (type tabs 1000 > 1100 > 1130, nation combo 1120, kept); the switch menu 2000 > 2100
// leads to the other list and rests for a second after each switch; combos 1000 > 1100 > 1110
// and 1000 > 1300 > 1310 title the list. A kind's detail opens in season mode.
// Controls: 1 a kind, 2 type, 3 nation, 4 switch.
class CPanelSeasonUnitList : public CMuseumCardList {
 public:
  static constexpr int kTag = 400094;
  static constexpr const char* kLayout = "ui/xml/panelseasonunitlist.xml";
  static constexpr uint16_t eSwitch = 4;

  static CPanelSeasonUnitList* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  void SelectList(uint8_t kind);
  void OnSwitchList(engine::Ref* sender);
  uint8_t GetListKind() const { return kind_; }
  bool IsSwitchEnabled();

  static void ResetNationFilter() { nation_ = kAllNations; }

 protected:
  uint8_t& NationFilter() override { return nation_; }
  uint8_t DetailMode() const override { return 2; }
  int TypeTabs() const override { return 1130; }
  int NationCombo() const override { return 1120; }

 private:
  void EnableSwitch(bool enabled);
  uint8_t kind_ = 0;
  static uint8_t nation_;
};
