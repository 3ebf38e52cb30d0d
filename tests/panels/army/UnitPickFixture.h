/*
 * Gives tests of the unit pick lists a ready scene: data set, layouts, texts, a recorder for the
 * detail panel and an ArmyProxy that notes requests. A test fills the player state with AddUnits
 * and the usage helpers, calls Refresh, opens a panel by tag and taps units by id. A request a
 * panel sends runs at once against the proxy and the network lock is then released, so the test
 * can read the arguments and go on to another request. No reply comes back; a test calls the
 * panel's completion method itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/BaseCampPanels.h"
#include "DetailRecorder.h"
#include "devserver/ArmyPanelLayouts.h"
#include "devserver/GameDataSet.h"
#include "panels/army/PanelPopupBarracks.h"
#include "panels/army/PanelPopupMeterialAlret.h"
#include "panels/army/RegisterArmyPanels.h"
#include "panels/army/UnitSelectList.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "support/panels/PanelFixture.h"
#include "ui/rows/UnitMenuItem.h"

namespace army_test {

using Units = Net::CFastMap<unsigned short, unsigned long long>;

// The army requests the pick panels send, with their arguments (map entries by key).
class ArmyProxy : public C2GS::Proxy {
 public:
  // One request that feeds units to another: the unit that is kept and the units used up, in key
  // order.
  struct Feed {
    uint64_t base;
    std::vector<uint64_t> materials;
  };
  using C2GS::Proxy::RQ_ChangeMainUnit;
  using C2GS::Proxy::RQ_EnhanceUnit;
  using C2GS::Proxy::RQ_LimitRaiseUnit;
  using C2GS::Proxy::RQ_SellUnit;
  using C2GS::Proxy::RQ_UserMuseumInfo;
  // Like the other overrides it returns true, so the caller sees a request that went out.
  bool RQ_UserMuseumInfo(Net::HostID, Net::RmiContext&, const unsigned int&) override {
    ++museumAsks;
    return true;
  }
  bool RQ_ChangeMainUnit(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned long long& unit) override {
    mainUnits.push_back(unit);
    return true;
  }
  bool RQ_SellUnit(Net::HostID, Net::RmiContext&, const unsigned int&, const Units& units) override {
    sold.push_back(ByKey(units));
    return true;
  }
  bool RQ_EnhanceUnit(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned long long& base,
                      const Units& materials) override {
    enhanced.push_back({base, ByKey(materials)});
    return true;
  }
  bool RQ_LimitRaiseUnit(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned long long& base,
                         const Units& materials) override {
    raised.push_back({base, ByKey(materials)});
    return true;
  }
  // The values by ascending key; empty when the keys are not 0, 1, 2 …
  static std::vector<uint64_t> ByKey(const Units& units) {
    // The ordered copy makes the result independent of the order in which the source map is
    // walked. Keys 1→8 and 0→5 give {5, 8}; keys 0→5 and 2→8 give an empty list, because the
    // second key should be 1.
    const std::map<unsigned short, unsigned long long> ordered(units.begin(), units.end());
    std::vector<uint64_t> values;
    for (const auto& [key, value] : ordered) {
      if (key != values.size()) return {};
      values.push_back(value);
    }
    return values;
  }

  std::vector<uint64_t> mainUnits;
  // One inner list per request, so a sale sent twice shows as two entries.
  std::vector<std::vector<uint64_t>> sold;
  std::vector<Feed> enhanced, raised;
  int museumAsks = 0;
};

// Unit spec record offsets a test edits (spec u is record u − 1; its grade is u % 8).
namespace spec {
// kMaxLevel is the first of six bytes, one for each limit raise from 0 to 5, which fill offsets 17
// to 22.
constexpr size_t kGrade = 3, kKind = 6, kSalePrice = 8, kMaterialExperience = 12, kMaxLimitRaise = 16,
                 kMaxLevel = 17, kMuseum = 24;
}
constexpr uint8_t kUnitSpecType = 1;

// The pick lists on the fixture's layer with 20 unit slots, their layouts, the warnings and the
// popups; requests reach an ArmyProxy and release the lock.
class UnitPickFixture : public test_support::PanelFixture {
 protected:
  static constexpr uint8_t kSlots = 20;

  // LoadData comes first with no extra edits; a test that needs other records calls it again
  // before it opens a panel. The recorder is registered after the army panels so that it is what
  // the detail tag yields.
  UnitPickFixture() {
    LoadData(nullptr);
    test_support::writeUnitRowArt(dir);
    test_support::writeMeterialAlretLayout(dir);
    test_support::writeBarracksPopupLayout(dir);
    test_support::writeUnitPickLayouts(dir);
    SetTexts("ui", {{11403, "%d/%d"}, {11402, "max %d"}, {11404, "Sell"}, {11408, "High grade"}, {11203, "Change"},
                    {11204, "Change it?"}, {2, "Notice"}});
    SetTexts("system", {{8, "Sell them?"}, {9, "Sure?"}, {3400, "Too many points"}});
    User().baseCamp.Buildings[1].Level = 2;
    RegisterArmyPanels();
    CPanelRegistry::Instance().Register(IPanelUnitDetailInfo::kTag, [this](CSceneBase* scene) -> CPanelBase* {
      detail = DetailRecorder::create(scene);
      return detail;
    });
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    // The request is a callable that invokes its own method on whatever proxy it is given, so the
    // matching override of ArmyProxy runs before this returns. Without UnLock the first request
    // would stay outstanding and hold back the next.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
      singleton<CNetworkMgr>::InstancePtr()->UnLock();
    });
  }
  // Runs before the members are destroyed, so the observer cannot reach a proxy that no longer
  // exists.
  ~UnitPickFixture() override { SetGameRequestObserver(nullptr); }

  // The data set anew: 20 unit slots, every kind rising to limit raise 5 and to level 30 at
  // each, then the test's edits.
  using Edits = std::function<void(test_support::RecordEdits&)>;
  void LoadData(const Edits& more, test_support::GameDataSetShape shape = {}) {
    constexpr uint8_t kBarracksType = 9;
    constexpr size_t kSlotsAtLevel1 = 616;  // the barracks record's slot counts by level
    test_support::RecordEdits edits;
    // Three levels get the same count, at offsets 616 to 618, so the list has 20 slots at building
    // level 2 as well.
    for (size_t level = 0; level < 3; ++level) edits.set(kBarracksType, 0, kSlotsAtLevel1 + level, kSlots);
    for (size_t record = 0; record < shape.unitSpecs; ++record) {
      edits.set(kUnitSpecType, record, spec::kMaxLimitRaise, uint8_t{5});
      for (size_t raise = 0; raise < 6; ++raise) edits.set(kUnitSpecType, record, spec::kMaxLevel + raise, uint8_t{30});
    }
    // Runs after the defaults, so a test can override the values set above.
    if (more) more(edits);
    test_support::writeGameDataSet(dir, shape, edits);
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    // Well above the 30 of the records, so the account's cap does not hold a unit below its own
    // maximum.
    User().gsSetting.UnitLevelCap = 200;
  }

  // Defaults let a test name just what matters: {2, 16} is unit 2 of spec 16 at level 1 without
  // experience or raises.
  struct Unit {
    uint64_t id;
    uint16_t spec;
    uint8_t level = 1;
    uint32_t experience = 0;
    uint8_t limitRaise = 0;
    uint8_t points = 0;
  };
  void AddUnits(std::initializer_list<Unit> units) {
    for (const Unit& u : units) {
      _sDBUnitInfo unit;
      unit.UnitDBID = u.id;
      unit.SpecID = u.spec;
      unit.Level = u.level;
      unit.Experience = u.experience;
      unit.LimitRaise = u.limitRaise;
      unit.LimitRaiseProgress = u.points;
      User().AddUnitCard(&unit);
    }
  }
  // Usages of the player state, then every card told.
  void PutInDeck(uint64_t id) { User().oob.UnitDBIDs[0][0][0] = id; }
  // These helpers write one fixed place each, so a second call replaces the first unit. Cards do
  // not learn of it until Refresh.
  void PutInTraining(uint64_t id) { User().baseCamp.Trainings[0].TraineeUnitDBIDs[0] = id; }
  void LendAsSupport(uint64_t id) { User().baseCamp.CombatSupport.SupportUnitDBIDs[0] = id; }
  void SetMainUnit(uint64_t id) { User().basic.Profile.MainUnitDBID = id; }
  void Refresh() { User().RefreshUnitCards(); }

  template <class Panel>
  Panel* Open(int tag) {
    auto* panel = dynamic_cast<Panel*>(OpenRegisteredPanel(layer, tag));
    // Null is returned after a failure, so callers still need an ASSERT of their own.
    EXPECT_NE(panel, nullptr) << tag;
    return panel;
  }
  static std::vector<uint64_t> Ids(const CUnitSelectList& panel) {
    std::vector<uint64_t> ids;
    for (const CUnitMenuItem* row : panel.GetRows()) {
      // Empty rows are left out, so the length is the number of units shown and not the slot
      // count.
      if (row->GetCard()) ids.push_back(row->GetCard()->GetDBInfo().UnitDBID);
    }
    return ids;
  }
  // The row holding the unit.
  static CUnitMenuItem* RowOf(const CUnitSelectList& panel, uint64_t id) {
    for (CUnitMenuItem* row : panel.GetRows()) {
      if (row->GetCard() && row->GetCard()->GetDBInfo().UnitDBID == id) return row;
    }
    return nullptr;
  }
  static void Tap(CUnitSelectList& panel, uint64_t id) {
    CUnitMenuItem* row = RowOf(panel, id);
    // Ends this helper only: the test goes on after a unit that has no row.
    ASSERT_NE(row, nullptr) << id;
    panel.OnUnitItemSelected(row);
  }
  static void TapEmpty(CUnitSelectList& panel) {
    // Picks the first empty row and does nothing when every row holds a unit.
    for (CUnitMenuItem* row : panel.GetRows()) {
      if (row->GetCard() == nullptr) return panel.OnUnitItemSelected(row);
    }
  }
  static void ChooseSort(CUnitSelectList& panel, int comboTag) {
    panel.OnSortItemSelected(FindByTagPath(&panel, {1000, 1100, 1140, comboTag}));
  }
  // Also false when the unit has no row, so a false result alone does not show that the unit is
  // listed.
  static bool Locked(const CUnitSelectList& panel, uint64_t id) {
    CUnitMenuItem* row = RowOf(panel, id);
    engine::Node* lock = row ? row->GetContent()->getChildByTag(1) : nullptr;
    return lock && lock->isVisible();
  }

  // The status sign the unit's row shows: 0 none, 1 no-select, 2 warning.
  static int Status(const CUnitSelectList& panel, uint64_t id) {
    CUnitMenuItem* row = RowOf(panel, id);
    engine::Node* signs = row ? row->GetContent()->getChildByTag(2) : nullptr;
    // Sign 1 is looked at first and wins if both are visible. A unit without a row gives 0, the
    // same as one without a sign.
    for (int sign : {1, 2}) {
      engine::Node* shown = signs ? signs->getChildByTag(sign) : nullptr;
      if (shown && shown->isVisible()) return sign;
    }
    return 0;
  }

  // The layer's last child of that type; null when none.
  template <class T>
  T* Last() const {
    // Goes through all children and keeps the latest match, which is the panel added last when
    // several of a type are open.
    T* found = nullptr;
    for (engine::Node* child : layer->getChildren()) {
      if (auto* typed = dynamic_cast<T*>(child)) found = typed;
    }
    return found;
  }
  size_t Warnings() const {
    return std::count_if(layer->getChildren().begin(), layer->getChildren().end(), [](engine::Node* child) {
      return dynamic_cast<CPanelPopup_MeterialAlret*>(child) != nullptr;
    });
  }
  void CloseWarnings() {
    while (auto* warning = Last<CPanelPopup_MeterialAlret>()) warning->removeFromParent();
  }

  ArmyProxy proxy;
  DetailRecorder* detail = nullptr;
};

}  // namespace army_test
