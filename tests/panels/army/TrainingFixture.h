#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "devserver/TrainingPanelLayouts.h"
#include "UnitPickFixture.h"

namespace army_test {

// The training requests the panels send: "start <slot> <type> <option> <id>…", "complete <slot>",
// "cancel <slot>" (trainees by ascending position).
class TrainingProxy : public C2GS::Proxy {
 public:
  using C2GS::Proxy::RQ_TrainingCancel;
  using C2GS::Proxy::RQ_TrainingComplete;
  using C2GS::Proxy::RQ_TrainingStart;
  bool RQ_TrainingStart(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned char& slot,
                        const unsigned char& type, const unsigned char& option,
                        const Net::CFastMap<unsigned short, unsigned long long>& trainees) override {
    std::string line = "start " + std::to_string(slot) + " " + std::to_string(type) + " " + std::to_string(option);
    for (const auto& [position, id] : std::map<unsigned short, unsigned long long>(trainees.begin(), trainees.end())) {
      line += " " + std::to_string(position) + ":" + std::to_string(id);
    }
    sent.push_back(line);
    return true;
  }
  bool RQ_TrainingComplete(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned char& slot) override {
    sent.push_back("complete " + std::to_string(slot));
    return true;
  }
  bool RQ_TrainingCancel(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned char& slot) override {
    sent.push_back("cancel " + std::to_string(slot));
    return true;
  }
  std::vector<std::string> sent;
};

// Specs 1 to 4 of unit type 1 (spec byte 4), spec 2 rising to level 3 at most.
inline void TypeOneSpecs(test_support::RecordEdits& edits) {
  constexpr size_t kSpecType = 4;
  for (size_t record = 0; record < 4; ++record) edits.set(kUnitSpecType, record, kSpecType, uint8_t{1});
  for (size_t raise = 0; raise < 6; ++raise) edits.set(kUnitSpecType, 1, spec::kMaxLevel + raise, uint8_t{3});
}

// What a training panel tells its listener: the ids, and the unit DB ids handed over (none
// without data).
struct TrainingListener : ICallBackHandler {
  using Report = std::pair<unsigned long, std::vector<uint64_t>>;
  void CallbackMethod(unsigned long id, void* data) override {
    reports.push_back({id, data ? *static_cast<std::vector<uint64_t>*>(data) : std::vector<uint64_t>{}});
  }
  std::vector<unsigned long> Ids() const {
    std::vector<unsigned long> ids;
    for (const Report& report : reports) ids.push_back(report.first);
    return ids;
  }
  std::vector<Report> reports;
};

// The training centre (building 6) at level 5 with its table: slots by level, the special
// effect's slots; the pick lists' units and layouts; requests reach a TrainingProxy and release
// the lock unless `holdLock`.
class TrainingFixture : public UnitPickFixture {
 protected:
  static constexpr uint8_t kCentre = 6, kCentreTable = 14;
  static constexpr size_t kSlotsAt = 752, kSpecialSlots = 880;
  static constexpr uint8_t kSlotsByLevel[15] = {1, 1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

  TrainingFixture() {
    LoadTrainingData({});
    test_support::writeTrainingCenterPopupLayout(dir);
    SetTexts("ui", {{2, "Notice"}, {11605, "Mission %d"}, {12103, "Locked"}, {12104, "Ready"}, {12105, "Done"}});
    SetTexts("system", {{1009, "Opens at level %d"}, {1010, "Never opens"}});
    User().baseCamp.Buildings[kCentre].Level = 5;  // three slots
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(training, 1, context, 0);
      if (!holdLock) singleton<CNetworkMgr>::InstancePtr()->UnLock();
    });
  }

  // The data set with the centre's slot table (special effect 5) and the test's edits.
  void LoadTrainingData(const Edits& more) {
    LoadData([&more](test_support::RecordEdits& edits) {
      for (size_t level = 1; level <= 15; ++level) {
        edits.set(kCentreTable, 0, kSlotsAt + 8 * level, kSlotsByLevel[level - 1]);
      }
      edits.set(kCentreTable, 0, kSpecialSlots, uint8_t{5});
      if (more) more(edits);
    });
  }

  // A training of the slot ending `secondsLeft` from now.
  void Train(uint8_t slot, uint8_t option, int64_t secondsLeft, std::vector<uint64_t> units = {}) {
    _sTrainingInfo& training = User().baseCamp.Trainings[slot];
    training.TimeOption = option;
    training.EndTime = serverNow + secondsLeft;
    for (size_t i = 0; i < units.size() && i < 3; ++i) training.TraineeUnitDBIDs[i] = units[i];
  }
  static void Step(float seconds) {
    for (float t = 0; t < seconds; t += 0.25f) engine::Director::instance().step(0.25f);
  }

  TrainingProxy training;
  bool holdLock = false;
};

}  // namespace army_test
