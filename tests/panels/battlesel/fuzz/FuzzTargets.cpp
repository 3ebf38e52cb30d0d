#include "FuzzTargets.h"

#include <string>

#include "data/Singleton.h"
#include "devserver/BattleSelectionLayouts.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "panels/battlesel/RegisterBattleSelectionPanels.h"
#include "panels/battlesel/pvp/PanelOperationStartExpandedPvpBattle.h"
#include "panels/battlesel/pvp/PanelPVPRecord.h"
#include "panels/battlesel/select/CampaignWalk.h"
#include "panels/battlesel/select/PanelBattleInformation.h"
#include "panels/battlesel/select/PanelPopupAutoBattle.h"
#include "panels/battlesel/select/PanelSelectBattleCamp.h"
#include "panels/battlesel/select/PanelSelectBattleMode.h"
#include "panels/battlesel/select/PanelSelectCampaignMission.h"
#include "panels/battlesel/select/PanelSelectChallenge.h"
#include "panels/battlesel/select/PanelSelectEventBattle.h"
#include "panels/battlesel/select/PanelSelectEventMission.h"
#include "panels/battlesel/story/PanelPresentation.h"
#include "panels/kit/TagPath.h"
#include "state/EventInfoMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/FuzzCheck.h"
#include "support/panels/PanelFuzzHarness.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"

namespace fuzz_targets {

namespace {

using Bytes = test_support::FuzzBytes;
using test_support::PanelFuzzHarness;

// Campaigns 1 to 30 (the first lists of both camps and the challenge days' campaigns stay
// empty, as a data set may leave them) with three missions each.
PanelFuzzHarness& Harness() {
  static PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    setup.shape.campaigns = 30;
    setup.shape.missionsPerCampaign = 3;
    setup.writeLayouts = [](const test_support::TempDir& dir) {
      test_support::writePopupLayouts(dir);
      test_support::writeBattleSelectionLayouts(dir);
    };
    setup.registerPanels = RegisterBattleSelectionPanels;
    return setup;
  }());
  return harness;
}

void FillPlayer(Bytes& in, int64_t now) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  user.basic.Profile.Level = in.Next<uint8_t>();
  for (int k = 0; k < 12; ++k) user.battleClear.States[in.Next<uint8_t>()] = in.Next<uint8_t>();
  user.detail.TacticPoint = in.Next<uint16_t>();
  user.detail.CommandPoint = in.Next<uint16_t>();
  user.vip.VipLevel = in.Next<uint8_t>();
  user.vip.UnitSlotPurchases = in.Next<uint8_t>();
  user.newCampaignCheck = in.Bit();
  CSettingInfoMgr& settings = *singleton<CSettingInfoMgr>::InstancePtr();
  settings.settings.lastBattle = in.Next<uint16_t>() % 40;
  settings.settings.lastMission = in.Next<uint8_t>();
  settings.settings.storyPresentation = in.Bit();
  settings.transient.battleRestart = in.Bit();
  // Tool events about now, of any kind and place, with the player's progress.
  CEventInfoMgr::ToolEventMap events;
  CUserInfoMgr::EventMap progress;
  for (int k = in.Next<uint8_t>() % 5; k > 0; --k) {
    _sToolEventInfo event;
    event.EventIndex = in.Next<uint8_t>();
    event.Location = in.Bit() ? 4 : in.Next<uint8_t>();
    event.Kind = in.Bit() ? 8 : in.Next<int32_t>();
    event.EventBattle = in.Bit() ? in.Next<uint8_t>() % 32 : in.Next<uint32_t>();
    event.MaxCount = in.Next<uint8_t>();
    event.Values[0] = in.Next<uint8_t>() % 3;
    event.StartTime = now - in.Next<int16_t>();
    event.EndTime = in.Bit() ? now + in.Next<int32_t>() : in.Next<int64_t>();
    events[event.EventIndex] = event;
    if (in.Bit()) {
      _sUserEventInfo& mine = progress[event.EventIndex];
      mine.Count = in.Next<uint32_t>();
      mine.Progress = in.Next<uint32_t>();
      mine.RefreshTime = now + in.Next<int16_t>();
    }
  }
  singleton<CEventInfoMgr>::InstancePtr()->SetToolEventInfo(events);
  user.SetMyUserEventInfo(progress);
  CUserInfoMgr::BattleRecordMap records;
  for (int k = in.Next<uint8_t>() % 6; k > 0; --k) {
    _sUserRankingBattleRecordInfo& record = records[in.Next<uint16_t>()];
    record.Result = in.Next<uint8_t>();
    in.Fill(record.Opponent.Head.Name, sizeof record.Opponent.Head.Name);  // not necessarily terminated
  }
  user.SetRankingInfo({}, records);
}

// Presses the item with a tag from the bytes in the scroll list at the path, when it is there.
void PressIn(engine::Node* panel, std::initializer_list<int> path, Bytes& in) {
  auto* list = FindAs<CCScrollMenu>(panel, path);
  if (list == nullptr || list->getChildren().empty()) return;
  const auto& items = list->getChildren();
  if (auto* item = dynamic_cast<engine::MenuItem*>(items[in.Next<uint8_t>() % items.size()])) {
    if (item->isEnabled()) item->activate();
  }
}

template <class Panel>
Panel* Add(CSceneBase* layer, Panel* panel, int tag) {
  if (panel) layer->addChild(panel, 0, tag);
  return panel;
}

void Frames(int count) {
  for (int i = 0; i < count; ++i) engine::Director::instance().step(0.25f);
}

void DriveAll(CSceneBase* layer, Bytes& in) {
  FillPlayer(in, PanelFuzzHarness::kNow);
  for (uint8_t camp = 0; camp < 2; ++camp) {
    for (uint8_t difficulty = 0; difficulty < 3; ++difficulty) {
      for (const campaign_walk::Entry& entry : campaign_walk::Walk(camp, difficulty)) {
        FUZZ_CHECK(!entry.isNew || (entry.open && entry.levelReached && entry.clears == 0));
      }
    }
    campaign_walk::CampHasNews(camp);
  }
  if (auto* mode = Add(layer, CPanelSelectBattleMode::create(layer), CPanelSelectBattleMode::kTag)) {
    Frames(1);
    mode->CallbackMethod(in.Next<uint8_t>() % 3, nullptr);
  }
  layer->removeAllChildren();
  if (Add(layer, CPanelSelectBattleCamp::create(layer, in.Next<uint8_t>() % 3), CPanelSelectBattleCamp::kTag)) Frames(1);
  layer->removeAllChildren();
  if (auto* list = CPanelSelectCampaignMission::create(layer, in.Next<uint8_t>() % 2, in.Next<uint8_t>())) {
    if (in.Bit()) list->SetMission(in.Next<uint8_t>() % 40, in.Next<uint8_t>());
    Add(layer, list, CPanelSelectCampaignMission::kTag);
    Frames(1);
    PressIn(list, {1000, 2000, 2300}, in);
    Frames(4);
    PressIn(list, {1000, 3000, 3500}, in);
    Frames(1);
  }
  layer->removeAllChildren();
  if (auto* challenge = CPanelSelectChallenge::create(layer)) {
    challenge->SetChallenge(in.Next<int8_t>() % 10, in.Next<uint16_t>(), in.Next<uint8_t>() % 40, in.Next<uint8_t>());
    engine::RefPtr<CPanelSelectChallenge> keep(challenge);
    Add(layer, challenge, CPanelSelectChallenge::kTag);
    Frames(1);
    PressIn(challenge, {2, 1100}, in);
    Frames(4);
    PressIn(challenge, {2, 2000, 2400}, in);
  }
  layer->removeAllChildren();
  if (auto* events = Add(layer, CPanelSelectEventBattle::create(layer), CPanelSelectEventBattle::kTag)) {
    Frames(1);
    events->UpdateEventBattleList();
    PressIn(events, {1000, 1100}, in);
    Frames(1);
  }
  if (auto* missions = dynamic_cast<CPanelSelectEventMission*>(layer->getChildByTag(CPanelSelectEventMission::kTag))) {
    PressIn(missions, {1000, 1102}, in);
    missions->SetMission(in.Next<uint8_t>() % 40, in.Next<uint8_t>());
    PressIn(missions, {1000, 1102}, in);
  }
  layer->removeAllChildren();
  const uint8_t mode = in.Next<uint8_t>() % 3;
  if (auto* briefing = CPanelBattleInformation::create(layer, in.Next<uint8_t>() % 40, in.Next<uint8_t>() % 6, mode,
                                                       in.Next<uint8_t>() | 1)) {
    engine::RefPtr<CPanelBattleInformation> keep(briefing);
    Add(layer, briefing, CPanelBattleInformation::kTag);
    Frames(1);
    for (int i = 0; i < 3; ++i) {
      switch (in.Next<uint8_t>() % 5) {
        case 0: briefing->OnNextPage(nullptr); break;
        case 1: briefing->OnStart(nullptr); break;
        case 2: briefing->OnAuto(nullptr); break;
        case 3: briefing->OnUnitLimitHelp(nullptr); break;
        default: briefing->CallbackMethod(in.Next<uint8_t>() % 16, nullptr); break;
      }
      FUZZ_CHECK(briefing->GetCurrentPage() < std::max<size_t>(briefing->GetPages().size(), 1));
    }
  }
  layer->removeAllChildren();
  if (auto* popup = CPanelPopup_AutoBattle::create(layer, in.Next<uint8_t>(), in.Next<uint8_t>(), 1, nullptr)) {
    Add(layer, popup, 0);
    char typed[8] = {};
    in.Fill(typed, sizeof typed - 1);
    popup->editBoxTextChanged(nullptr, typed);
    for (int i = in.Next<uint8_t>() % 4; i > 0; --i) popup->OnIncrease(nullptr);
    popup->OnDecrease(nullptr);
    FUZZ_CHECK(popup->GetCount() >= 1);
  }
  layer->removeAllChildren();
  if (auto* story = Add(layer, CPanelPresentation::create(layer), CPanelPresentation::kTag)) {
    for (int i = in.Next<uint8_t>() % 12; i > 0; --i) {
      Frames(in.Next<uint8_t>() % 48);
      if (layer->getChildByTag(CPanelPresentation::kTag) == nullptr) break;
      story->ccTouchBegan(nullptr, nullptr);
    }
  }
  layer->removeAllChildren();
  if (auto* box = Add(layer, CPanelOperationStartExpandedPvpBattle::create(layer), CPanelOperationStartExpandedPvpBattle::kTag)) {
    box->StartExpendedPVPBattle(nullptr);
  }
  if (Add(layer, CPanelPVPRecord::create(layer), CPanelPVPRecord::kTag)) Frames(1);
  // Left in the tree: the running event battles as the list shows them.
  if (auto* events = Add(layer, CPanelSelectEventBattle::create(layer), CPanelSelectEventBattle::kTag)) {
    events->UpdateEventBattleList();
  }
}

}  // namespace

void FuzzSelection(const uint8_t* data, size_t size) { Harness().Run(data, size, DriveAll); }

std::string FuzzSelectionTree(const uint8_t* data, size_t size) { return Harness().Run(data, size, DriveAll); }

}  // namespace fuzz_targets
