#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "app/BaseCampReplyPanels.h"
#include "net/Guid.h"
#include "panels/army/ResearchRules.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"
#include "state/UserInfoMgr.h"

// The research lab (layout "ui/xml/panelresearchunit.xml", tag 400044): a main material and
// sub materials of its grade, paid in credit and the research material, make a unit of the next
// grade. Under 1000 > 1200: the main slot menu 1210 (item 1, control 1, its card tag 4000), the
// sub slots 1220 > 1..4 (control 2, cards tag 4001; signs 3000 add, 3001 covered by limit raises,
// 3002 not needed), the result holder 1230, the balance 1201 and costs 1202 and 1203, the
// explanations 1204 (no main) and 1205 with the grade letter 1206 and the count needed 1207, the
// grade buttons 1240 > 0..7 (control 4); the research button menu 2000 > 2100 (control 3).
//
// The result of a research waits until it is confirmed: it is kept in the player's state (not in
// the lab), so that a lab closed meanwhile (the shop, a close-all) shows it again when it opens.
class CPanelResearchUnit : public CKitPanel, public IPanelResearchUnit {
 public:
  static constexpr int kTag = IPanelResearchUnit::kTag;
  static constexpr const char* kLayout = "ui/xml/panelresearchunit.xml";
  static constexpr int kMainCardTag = 4000, kSubCardTag = 4001, kResultCardTag = 4002;
  enum eCallback : unsigned long { eMainChosen = 4, eSubChosen = 5 };

  static CPanelResearchUnit* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  void onEnterTransitionDidFinish() override;
  // Ignored while a request is outstanding: its reply redraws the lab.
  void keyBackClicked() override;

  // IPanelResearchUnit: the replies, stored by the scene before; the lab redraws.
  void OnResearchSuccess(const _sDBUnitInfo& unit) override;
  void OnReTrySuccess(const _sDBUnitInfo& unit, uint8_t retriesLeft) override;
  void OnConfirm(uint64_t unit) override;

  // The result waiting for its confirmation (0 none), its retries and the player it is for,
  // kept in the player's state (the scene's replies write it; the open lab only redraws).
  using Pending = CUserInfoMgr::Research;
  // The signed-in player's: one kept for another account (signed in since) is dropped.
  static const Pending& GetPending();
  static void ForgetPending();

  void Update();
  uint64_t GetMainMaterial() const { return main_; }
  const std::vector<uint64_t>& GetSubMaterials() const { return subs_; }
  // The main and sub materials' limit raises, at most 4; 0 without a main material.
  unsigned CalcDecreaseMeterial() const;

  void OnSelectMainMeterial(engine::Ref*);
  void OnSelectSubsideMeterial(engine::Ref*);
  void OnTryResearch(engine::Ref*);
  void OnSelectUnitGrade(engine::Ref* sender);

 private:
  std::optional<research_rules::Requirement> Requirement() const;
  void UpdateMainMeterial();
  void UpdateSubMeterial();
  void UpdateResult();
  void UpdateInfo();
  void UpdateUsableUnitGradeButton();
  void SetMetarialExplain(unsigned grade);
  void ShowResult(const _sDBUnitInfo& unit);
  unsigned LimitRaises() const;

  uint64_t main_ = 0;
  std::vector<uint64_t> subs_;
  unsigned required_ = 5;
  uint32_t credits_ = 0, researchMaterial_ = 0;
  CUnitArtGate art_{this};
};
