#pragma once

// The order of battle inside a real battle scene: a campaign of three missions beside the
// pinned battles' tables (type limits, a mission fixed unit, a nation limit, a closed type),
// texts named by their ids, the panel's layout and art, and stand-ins for the nation panels
// it opens through the registry.

#include <algorithm>
#include <string>
#include <vector>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "devserver/BattleRunnerTables.h"
#include "devserver/OrderOfBattleLayout.h"
#include "devserver/StringFileWriter.h"
#include "devserver/TableFileWriter.h"
#include "engine/LabelProtocol.h"
#include "panels/battle/PanelNodes.h"
#include "panels/battle/PanelOrderOfBattle.h"
#include "panels/battle/PanelsFixture.h"
#include "panels/kit/NationPanels.h"
#include "platform/popups/PanelPopup.h"
#include "state/ServerClock.h"
#include "ui/rows/SupportUserMenuItem.h"
#include "ui/rows/UnitMenuItem.h"

namespace battle_scene_test {

// The national bonus panel and the barred-nations popup: each records what it was shown.
class NationStandIn : public CPanelBase, public INationalBonusPanel, public IDisableNationPopup {
 public:
  explicit NationStandIn(std::vector<std::string>& journal) : m_journal(journal) {}
  void HandlerRegisterStep() override {}
  void ShowBonusList(const std::vector<uint32_t>& entries) override {
    std::string line = "bonus";
    for (uint32_t entry : entries)
      line.append(" ")
          .append(std::to_string(entry >> 16))
          .append("/")
          .append(std::to_string(entry & 0xFFFF));
    m_journal.push_back(line);
  }
  void OpenPopup(const std::vector<uint8_t>& nations, unsigned long, ICallBackHandler*) override {
    std::string line = "barred";
    for (uint8_t nation : nations) line.append(" ").append(std::to_string(nation));
    m_journal.push_back(line);
  }

 private:
  std::vector<std::string>& m_journal;
};

class OrderOfBattleFixture : public BattlePanelsFixture {
 protected:
  using Oob = CPanelOrderOfBattle;
  static constexpr uint16_t kCampaign = 12;
  enum eMission : uint16_t { kLimits = 1, kNationThree = 2, kClosedType = 3, kNoChanges = 4 };
  static constexpr uint64_t kFriendUnit = 5001;
  static constexpr uint64_t kOtherFriendUnit = 5002;

  static void SetUpTestSuite() {
    BattlePanelsFixture::SetUpTestSuite();
    using battle_kinds_test::MissionRecord;
    std::vector<test_support::RecordBytes> missions;
    for (uint16_t index : {kLimits, kNationThree, kClosedType, kNoChanges}) {
      battle_kinds_test::MissionValues values = battle_scenarios::CampaignMission();
      values.index = index;
      if (index == kNoChanges) values.newUnits = 0;
      test_support::RecordBytes record = MissionRecord(values);
      const uint8_t limits[4] = {3, uint8_t(index == kClosedType ? 0 : 3), 3, 1};
      for (int type = 0; type < 4; ++type) record.u8(174 + std::size_t(type), limits[type]);
      if (index == kNationThree) {
        record.u8(13, 1);
        for (std::size_t i = 0; i < 12; ++i) record.u8(14 + i, i == 0 ? 3 : 255);
      }
      missions.push_back(record);
    }
    const std::string campaign = test_support::campaignTable(kCampaign, 1, missions).bytes();
    ASSERT_EQ(loader->GetDataDeposit().DataLoadFromBuffer(
                  reinterpret_cast<const unsigned char*>(campaign.data()), unsigned(campaign.size())),
              0);
    // UI texts "u<id>", system texts "s<id>".
    for (const auto& [table, prefix] : {std::pair<int, const char*>{9, "u"}, {8, "s"}}) {
      std::vector<test_support::XmlElement> entries;
      for (int id : {2, 20302, 20305, 20306, 20307, 20308, 20309, 10001, 10002, 10003, 10004, 10005,
                     10006, 10015, 10016, 10017, 10018, 10019, 10020, 10021, 10022, 10024, 10025, 10026}) {
        entries.push_back(test_support::entry("Index", id, {{"NAME", prefix + std::to_string(id)}}));
      }
      const std::string file = test_support::stringTableFile(table, entries);
      loader->GetStringDeposit().LoadFromBuffer(file.data(), unsigned(file.size()));
    }
  }

  void SetUp() override {
    // The cards read their specs from the game's data.
    CDataFileLoader& data = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader();
    ASSERT_TRUE(battle_scenarios::LoadScenarioTables(data));
    test_support::RecordBytes barracks = test_support::tableRecord(9);
    for (std::size_t level = 1; level <= 15; ++level) barracks.u8(616 + level - 1, uint8_t(12 * level));
    const std::string slots = test_support::recordTable(9, {barracks}).bytes();
    ASSERT_EQ(data.GetDataDeposit().DataLoadFromBuffer(
                  reinterpret_cast<const unsigned char*>(slots.data()), unsigned(slots.size())),
              0);
    BattlePanelsFixture::SetUp();
    WriteUnitArt();
    test_support::writeOrderOfBattleLayout(writable);
    test_support::writeOrderOfBattleArt(writable);
    for (int key : {kNationalBonusPanelTag, kDisableNationPopupKey}) {
      CPanelRegistry::Instance().Register(key, [this](CSceneBase* scene) -> CPanelBase* {
        auto* panel = new NationStandIn(journal);
        panel->initWithSceneBase(scene);
        panel->autorelease();
        return panel;
      });
    }
    user.detail.SP = 80;
    user.baseCamp.Buildings[1].Level = 1;  // 12 unit slots
    user.oob = {};
    user.lastDeck[0] = user.lastDeck[1] = 0;
  }
  void TearDown() override {
    singleton<CServerClock>::InstancePtr()->SetDeviceClock(nullptr);  // a test may set it
    BattlePanelsFixture::TearDown();
    singleton<CDataFileMgr>::DestroyInstance();
    singleton<CUserInfoMgr>::DestroyInstance();
  }

  // A campaign battle of the mission with the deck (slot -> unit DB id), its order of battle
  // open and every deployment played.
  CPanelOrderOfBattle* OpenCampaign(uint16_t mission, std::map<uint8_t, uint64_t> deck) {
    SetPlayer({.level = 14, .levelCap = 60});
    for (const auto& [slot, id] : deck) user.oob.UnitDBIDs[0][0][slot] = id;
    _sBattleStartInfomation info = CampaignStart(7);
    info.CampaignId = kCampaign;
    info.MissionId = mission;
    info.Deck = std::move(deck);
    return Open(info);
  }
  // Two own units of nation 3 in slots 0 and 1, the mission's fixed unit in slot 8.
  Oob* OpenDefault(uint16_t mission = kLimits) { return OpenCampaign(mission, {{0, 1001}, {1, 1002}}); }
  // Presses the row of the unit (the list shown now).
  void PressRow(Oob& order, uint64_t id) {
    CUnitMenuItem* row = RowOf(order, id);
    ASSERT_NE(row, nullptr) << "no row shows " << id;
    order.OnUnitItemSelected(row);
  }
  // The unit's row, then the tile: deployed and played.
  void Deploy(Oob& order, uint64_t id, uint8_t slot) {
    PressRow(order, id);
    ASSERT_TRUE(order.UnitSlotSelected(slot, false));
    Settle();
  }
  CPanelOrderOfBattle* OpenVersus() {
    SetPlayer(DeckPlayer(2500));
    const _sBattleStartInfomation info = DeckStart(eBattleKind_Versus, 3);
    for (const auto& [slot, id] : info.Deck) user.oob.UnitDBIDs[1][0][slot] = id;
    return Open(info);
  }
  CPanelOrderOfBattle* Open(const _sBattleStartInfomation& info) {
    BattleServices services{loader, &user, &settings, &session, nullptr};
    engine::Scene* made = CBattleScene::scene(info, services);
    if (!made) return nullptr;
    if (director.getRunningScene()) {
      director.replaceScene(made);
    } else {
      director.runWithScene(made);
    }
    director.step();
    scene = dynamic_cast<CBattleScene*>(made->getChildByTag(kBattleSceneTag));
    if (!scene) return nullptr;
    Settle();
    scene->OpenBattleOrder();
    director.step();
    Settle();
    return Order();
  }
  CPanelOrderOfBattle* Order() const {
    return dynamic_cast<CPanelOrderOfBattle*>(scene->getChildByTag(kOrderOfBattleTag));
  }
  // Frames until no deployment plays (bounded).
  void Settle() {
    for (int frame = 0; frame < 2000 && scene->Manager().IsDeploymentPlaying(); ++frame) {
      director.step(1.0f / 30);
    }
  }
  uint64_t SlotUnit(uint8_t slot) const {
    const CBattleUnitRevision* unit = scene->Manager().GetCalculator()->GetUnit(kPlayerSide, slot);
    return unit ? unit->UnitDBID() : 0;
  }
  // The row showing the unit in the list shown now; null when none.
  CUnitMenuItem* RowOf(const CPanelOrderOfBattle& order, uint64_t id) const {
    const bool support = order.ListType() == CPanelOrderOfBattle::eList_Support;
    const std::size_t rows = support ? order.SupportRowCount() : order.OwnRowCount();
    for (std::size_t i = 0; i < rows; ++i) {
      CUnitMenuItem* row = support ? order.GetSupportItem(i) : order.GetUnitItem(i);
      if (row && row->GetCard() && row->GetCard()->GetDBInfo().UnitDBID == id) return row;
    }
    return nullptr;
  }
  static std::vector<uint64_t> Listed(const UnitCardList& cards) {
    std::vector<uint64_t> ids;
    for (const CUnitCard* card : cards) ids.push_back(card->GetDBInfo().UnitDBID);
    return ids;
  }
  // The shown popup's text (label 103 of its style), or "" when none is open.
  std::string PopupText() const {
    auto* popup = dynamic_cast<CPanelPopup*>(scene->getChildByTag(CPanelPopup::kTag));
    if (!popup) return "";
    for (engine::Node* style : popup->getChildren()) {
      if (!style->isVisible()) continue;
      auto* label = dynamic_cast<engine::LabelProtocol*>(battle_panels::FindNode(style, CPanelPopup::eText));
      if (label) return label->getString();
    }
    return "";
  }
  void ClosePopup() const {
    if (engine::Node* popup = scene->getChildByTag(CPanelPopup::kTag)) popup->removeFromParent();
  }
  // Answers the open popup (1 OK, 2 Cancel) as its buttons would.
  void AnswerPopup(int answer) const {
    auto* popup = dynamic_cast<CPanelPopup*>(scene->getChildByTag(CPanelPopup::kTag));
    ASSERT_NE(popup, nullptr);
    answer == 1 ? popup->onOk(nullptr) : popup->onCancel(nullptr);
  }
  // Friends lending the units (DB id, spec), loaded now, and an empty recommended list.
  void SetFriends(const std::vector<std::pair<uint64_t, uint16_t>>& lent) {
    CUserInfoMgr::FriendMap friends;
    uint8_t n = 1;
    for (const auto& [id, spec] : lent) {
      Net::PNGUID value{};
      value.Data1 = n++;
      const Net::Guid guid(value);
      _sFriendInfo info;
      info.User.MainUnit.UnitDBID = id;
      info.User.MainUnit.SpecID = spec;
      info.User.MainUnit.Level = 30;
      info.User.Profile.Level = 20;
      friends[guid] = info;
    }
    user.SetFriendInfo(friends, session.now);
    user.SetRecommandUserInfo({}, session.now);
  }
  static bool Enabled(engine::Node* root, int tag) {
    engine::Node* node = battle_panels::FindNode(root, tag);
    if (!node) return false;
    auto* item = dynamic_cast<engine::MenuItem*>(node);
    if (item) return item->isEnabled();
    for (engine::Node* child : node->getChildren()) {
      if (auto* first = dynamic_cast<engine::MenuItem*>(child)) return first->isEnabled();
    }
    return false;
  }

  // The first contact accepted and its phase auto-played to the phase run's answer; then the
  // re-deployment's order of battle. Null when the phase does not end within its bound.
  Oob* Redeploy() {
    ClosePopup();
    scene->RS_FirstContactOOB();
    scene->Manager().SetAutoPlay(1);
    const auto phaseRun = [this] {
      return std::any_of(session.sent.begin(), session.sent.end(), [](const RecordingSession::Sent& sent) {
        return sent.request.kind == eBattleRequest::PhaseRun;
      });
    };
    for (int frame = 0; frame < 60 * 600 && !phaseRun(); ++frame) director.step(1.0f / 30);
    if (!phaseRun()) return nullptr;
    session.UnLock();
    scene->RS_PhaseRun(false);
    Settle();
    scene->OpenBattleOrder();
    director.step();
    Settle();
    return Order();
  }

  CBattleScene* scene = nullptr;
};

}  // namespace battle_scene_test
