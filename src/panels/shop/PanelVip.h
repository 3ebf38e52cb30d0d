#pragma once

#include <cstdint>
#include <vector>

#include "app/BaseCampReplyPanels.h"
#include "panels/kit/KitPanel.h"
#include "panels/kit/UnitArt.h"

struct _sItemPackageData;

// The VIP panel (tag 400068): the player's level and the points to the next, the benefits of a
// browsed level (1 to 15), the support packs of that level with their items, and the ways to
// the shop. After a VIP rise it plays the level-up effect first.
class CPanelVip : public CKitPanel, public IPanelVip {
 public:
  static constexpr int kTag = IPanelVip::kTag;
  static constexpr const char* kLayout = "ui/xml/panelvip.xml";
  static constexpr uint8_t kMaxPacks = 3;
  static constexpr int kEffectTag = 400022;
  enum eCallback : unsigned long { eCb_EffectEnd = 1 };

  static CPanelVip* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void onEnterTransitionDidFinish() override;
  void keyBackClicked() override { Close(); }
  void CallbackMethod(unsigned long id, void* data) override;

  uint8_t GetBrowsedLevel() const { return browsed_; }
  uint8_t GetPackCount() const { return static_cast<uint8_t>(packs_.size()); }
  uint8_t GetTab() const { return tab_; }

 private:
  void OnCharge(engine::Ref*);
  void OnClose(engine::Ref*) { Close(); }
  void OnPrevVipEffect(engine::Ref*);
  void OnNextVipEffect(engine::Ref*);
  void OnTabClicked(engine::Ref* sender);
  void OnGoToShop(engine::Ref*);
  void OnPackageItemClicked(engine::Ref* sender);

  void SetVipInfo();
  void BuildBenefitRows();
  void SetVipEffect(uint8_t level);
  void Browse(int step);
  // The packs of the browsed level: their units' art first, then the menus.
  void CheckUnitUpdate();
  void SetSupportPack();
  void SelectTab(uint8_t tab);
  void OpenShop(uint8_t category);
  void RunVipLevelUpEffect();
  void EndVipLevelUpEffect();

  uint8_t browsed_ = 1;
  uint8_t tab_ = 0;
  std::vector<const _sItemPackageData*> packs_;  // of the browsed level, in the data tables
  CUnitArtGate unitArt_{this};
};
