#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "data/records/UnitRecords.h"
#include "panels/army/UnitPickRules.h"
#include "panels/kit/KitPanel.h"

class CGaugeBar;
class CPanelBaseUnitSelect;
class CPanelMeterialUnitSelect;
class CUnitCard;

// What the enhancement and the limit raise share: a base unit and materials fed to it. Under
// 1000 > 1200: the base slot menu 1210 (its slot child 0), the information layer 1220 with the
// gauges 1221 (after) and 1222 (now), the material slots 1230 > 0..4, the extra-materials menu
// 1240 (its first child's first child counts the materials past five); the confirm menu
// 2000 > 2100. Controls: 1 the base list, 2 the material list (both hide this panel until they
// report 11, 12 or 13), 3 the request. The result deletes the materials' cards, drops those
// without a slot, turns the menus off and runs the panel's steps; the gauge's stretches come
// back as callback 10. A result not yet shown is committed to the player state when the panel
// goes.
class CUnitFeedFrame : public CKitPanel {
 public:
  enum eControl : uint16_t { eBaseSelect = 1, eMaterialSelect = 2, eConfirm = 3 };
  enum eReport : unsigned long { eGaugeStretch = 10, eBaseClosed = 11, eBaseChosen = 12, eMaterialsChosen = 13 };
  static constexpr uint16_t kSlots = 5;
  static constexpr int kCardTag = 3000;

  ~CUnitFeedFrame() override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long id, void* data) override;
  void keyBackClicked() override;
  // Off the tree nothing of the result plays on (it is committed when the panel goes).
  void onExit() override;

  void OnBaseUnitSelect(engine::Ref* sender);
  void OnMeterialUnitSelect(engine::Ref* sender);
  void OnConfirm(engine::Ref* sender);

  uint64_t GetBase() const { return base_; }
  const std::map<uint16_t, uint64_t>& GetMaterials() const { return materials_; }
  uint8_t GetStep() const { return step_; }

 protected:
  bool initFrame(CSceneBase* scene, const char* layout);
  // The slots and the panel's figures anew.
  void Refresh();
  void UpdateBaseUnit();
  void UpdataMeterialUnits();

  // ---- What each panel supplies.
  virtual CPanelBaseUnitSelect* MakeBaseList() = 0;
  virtual CPanelMeterialUnitSelect* MakeMaterialList() = 0;
  virtual void UpdateInfo() = 0;
  virtual void SendRequest() = 0;
  virtual void OnGaugeStretch() = 0;
  // Whether materials may be added to this base.
  virtual bool TakesMaterials(const CUnitCard& base) const = 0;
  // Whether the material list needs a base to open.
  virtual bool MaterialsNeedBase() const { return false; }
  // The base card's view is made (z-order, and a limit raise to draw instead of the card's).
  virtual int BaseCardZ() const { return 0; }
  virtual void DecorateBaseCard(engine::Node*) {}

  // ---- The result's shared steps.
  // Keeps the record, deletes the materials' cards, drops those without a slot, menus off.
  void TakeResult(const _sDBUnitInfo& unit);
  // The materials from the highest index down fade out one by one (UI sound 11 each); then they
  // are cleared and `then` runs.
  void FadeMaterials(std::function<void()> then);
  // Gauge 1222 animates to the target (stretches reported as 10), gauge 1221 shows at most 100.
  // Without a gauge bar each stretch is reported at once.
  void AnimateGauge(float target);
  // Both gauges at once (a running animation stops).
  void SetGauges(float after, float now);
  // The gauge that does not animate; the running one ends its stretch.
  void SetAfterGauge(float after);
  // The looping effect (12 frames at 0.1 s) in the effect layer under the tag.
  void StartLoop(int layer, int tag);
  void StopLoop(int layer, int tag);
  void SetMenusEnabled(bool enabled);
  // The kept record into the player state; once.
  void CommitResult();
  const CUnitCard* BaseCard() const;
  std::vector<uint64_t> MaterialIds() const;
  // The request's map: each non-zero material under its index.
  unit_pick::IndexedUnits RequestMap() const;

  uint64_t base_ = 0;
  std::map<uint16_t, uint64_t> materials_;
  uint8_t step_ = 0;
  _sDBUnitInfo result_{};
  bool resultPending_ = false;

 private:
  void FadeNext();
  void Show();
  std::function<void()> afterFade_;
};

// The frames of a looping or single sprite animation by name format ("..._%02d.png", 0 on); null
// when the first frame is not in the cache.
engine::Node* FrameAnimation(const char* format, int frames, float delay, bool forever);
