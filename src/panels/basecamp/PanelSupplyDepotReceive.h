#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "panels/kit/KitPanel.h"

struct _sSupplyDepotData;
struct _sSupplyEntry;

// Collecting the supply depot's boxes (tag 400032, layout "ui/xml/panelsupplydepotreceive.xml"):
// what one box holds at the depot's level (root 1000 > content 1100 > 1120: amounts 1121 to
// 1125, slot labels 1126 to 1130, locks 1131 to 1135), the countdown to the next box (1110 >
// 1111) and the collect button (receive node 1200 > 1201, its label 1202) with the boxes ready.
// Controls: 1 collect, 2 a locked slot's description.
class CPanelSupplyDepotReceive : public CKitPanel, public IPanelSupplyDepotReceive {
 public:
  static constexpr int kTag = IPanelSupplyDepotReceive::kTag;
  static constexpr int kDescriptionTag = 400035;
  static constexpr const char* kLayout = "ui/xml/panelsupplydepotreceive.xml";
  static constexpr int kSlots = 5;
  static constexpr uint8_t kDepot = 8;  // the supply depot's building index

  static CPanelSupplyDepotReceive* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;
  void CallbackMethod(unsigned long, void*) override {}
  ~CPanelSupplyDepotReceive() override;

  // The box entry of the depot at that level (1 to 15), or the special effect's entry while it
  // runs; null for a level outside 1 to 15 without the effect (the box shows zeros).
  static const _sSupplyEntry* BoxEntry(const _sSupplyDepotData& depot, uint8_t level, bool effectRunning);
  // "mm:ss" of the seconds (hours are not shown).
  static std::string Countdown(int64_t seconds);

  void ReceiveSupplyItem(engine::Ref*);
  void DescriptionLockSlot(engine::Ref* sender);
  void GetSupplies(uint32_t credit, const protocol::OrderedMap<unsigned short, _sUpgradeResourceInfo>& supplies,
                   int64_t nextCollectionTime) override;
  bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

  void UpdateInfo();
  void CheckStartSchedule();
  void UpdateRemainTime(float = 0);
  bool IsCounting() const { return isScheduled(&CPanelSupplyDepotReceive::UpdateRemainTime); }
  uint16_t GetOpenSlots() const { return openSlots_; }
  const uint32_t (&GetAmounts() const)[kSlots] { return amounts_; }

 private:
  void OnSchedule();
  void OffSchedule();

  engine::Node* content_ = nullptr;
  engine::Node* receive_ = nullptr;
  uint16_t openSlots_ = 0;
  uint32_t amounts_[kSlots] = {};
};
