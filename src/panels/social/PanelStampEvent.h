#pragma once

#include <cstdint>
#include <optional>

#include "app/BaseCampPanels.h"
#include "data/records/EventRecords.h"
#include "panels/kit/KitPanel.h"

// One stamp event of up to 14 stamps (a number, an item reward or an event item each), the
// collected ones marked; at base camp entry the stamp earned today runs its animation, and
// closing an event shown at entry runs the entry sequence on from its stamp events.
class CPanelStampEvent : public CKitPanel, public IPanelStampEvent {
 public:
  static constexpr const char* kLayout = "ui/xml/panelstampevent.xml";
  enum eControl : uint16_t { eCloseControl = 1, eDetailControl };
  // Boards 100 (up to 7 stamps) and 101, each with the title sprite and label and the stamps.
  enum eTag : int { eSmallBoard = 100, eLargeBoard = 101, eTitleArt = 1000, eTitle = 1001, eStamps = 1002,
                    eAmountLabel = 1, eCover = 2 };
  static constexpr int kMaxStamps = 14;

  static CPanelStampEvent* create(CSceneBase* scene, uint16_t event, bool atEntry);
  bool initWithSceneBase(CSceneBase* scene, uint16_t event, bool atEntry);
  using CKitPanel::initWithSceneBase;
  void HandlerRegisterStep() override;

  // The board of the event; false (its viewed value deleted) when the event is unknown.
  bool SetStampEvent(uint16_t event) override;
  void RunItemGetAni() override;
  void EndItemGetAni();
  void OnClose(engine::Ref*) { keyBackClicked(); }
  void OnDetail(engine::Ref* sender);
  void keyBackClicked() override;
  void CallbackMethod(unsigned long, void*) override {}

  engine::Node* Board() const { return board_; }
  // The stamps the event has, at most 14.
  int StampCount() const;
  // The collected stamps shown: the player's count, at most the event's; 0 without a record.
  int CollectedCount() const;

 private:
  void InitEvent();
  void InitEventAttendDay();
  // Today's stamp (1-based), 0 for none or one outside the event.
  int TodaysStamp() const;

  std::optional<_sStampEventInfo> event_;  // a copy: the manager's list may be replaced
  uint16_t index_ = 0;
  engine::Node* board_ = nullptr;  // a child
  bool atEntry_ = false;
};
