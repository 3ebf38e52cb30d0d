#pragma once

#include <cstdint>
#include <vector>

#include "app/BaseCampReplyPanels.h"
#include "data/records/UnitRecords.h"
#include "panels/kit/KitPanel.h"

class CDailyQuestMenuItem;

// The nine daily quests: ready ones first, then those in progress, then those taken; a bar of
// nine marks the done ones, and when all nine are done the total reward (a unit) is taken.
class CPanelDailyQuest : public CKitPanel, public IPanelDailyQuest {
 public:
  static constexpr const char* kLayout = "ui/xml/paneldailyquest.xml";
  enum eControl : uint16_t { eCloseControl = 1, eDescriptionControl, eTotalRewardControl, eOneRewardControl };
  // In the content node: the list, the bar node (bars 1201 to 1209, label 1220), the all-done
  // node and the total-reward menu.
  enum eTag : int { eContent = 1000, eList = 1100, eBars = 1200, eFirstBar = 1201, eDoneLabel = 1220,
                    eAllDone = 1250, eTotalReward = 1300 };
  static constexpr unsigned long kRewardQuestionId = 100;
  static constexpr uint8_t kSlots = 9;

  static CPanelDailyQuest* create(CSceneBase* scene);
  bool initWithSceneBase(CSceneBase* scene) override;
  void HandlerRegisterStep() override;

  void InitPanel();
  void SetDailyQuestProgress();
  void SetDailyQuestTotalRewardBtnState(bool enabled);
  // The reply of the stored slot's reward: its row shows it taken.
  void DailyQuestRewardComplete() override;
  void SetCompleteRewardUnit(const _sDBUnitInfo& unit) override { completeUnit_ = unit; }
  // The total reward's unit art is in: the recruit result shows it.
  void DailyQuestCompleteRewardComplete();

  void OnClose(engine::Ref* sender);
  void OnDailyQuestDescription(engine::Ref* sender);
  void OnDailyQuestTotalReward(engine::Ref* sender);
  // The reward button of a row.
  void OnDailyQuestOneReward(engine::Ref* sender);
  void keyBackClicked() override { OnClose(nullptr); }
  void CallbackMethod(unsigned long id, void* data) override;

  // The rows in list order, each tagged with its slot.
  const std::vector<CDailyQuestMenuItem*>& Rows() const { return rows_; }
  uint8_t SelectedSlot() const { return slot_; }

 private:
  void OpenNotice(int title, int text);

  std::vector<CDailyQuestMenuItem*> rows_;  // children of the list
  uint8_t slot_ = 0;
  _sDBUnitInfo completeUnit_;
};
