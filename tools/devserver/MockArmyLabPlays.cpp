// The mock game server's answers to the training centre and the intelligence agency. A training
// started on a free slot with owned units ends a few seconds on, is collected once ended (each
// trainee gains experience and the levels it reaches, the player credit at the success grade
// 1's 120 %) or cancelled while it runs. A blueprint opened in an empty agency slot names unit
// spec 1 + slot; an analysis takes an attempt of a slot holding a blueprint (an empty one is
// refused) and ends kAnalysisSeconds on, at once when advanced (paid as the data set's agency
// figures ask when the shape has them); its first collected analysis fails with result 2 (one
// more unit upgrade resource of kind 0, grade 0), the next one gives the unit.
// A research takes the owned main and sub materials and gives a unit of the main's spec + 1,
// kept until confirmed; each of its three retries rolls the unit record on by one (its spec
// + 1, the same id). With the data set's lab figures (the shape's), a research costs their
// credit and research material and a retry their gold.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "devserver/ArmyLabFigures.h"
#include "devserver/MockGameServer.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"

namespace devserver {
namespace {

using Proxy = GS2C::Proxy;
using Context = Net::RmiContext;
constexpr Net::HostID kClient = Net::HostID_Server;  // the proxies' receiver, unused by the host

constexpr int32_t kRefused = 2;      // a slot, type or option the game lacks, or a slot in use
constexpr int32_t kNotOwned = 3;     // a trainee the player does not hold
constexpr int32_t kNotFinished = 8;  // collected before its end, or nothing to collect
constexpr uint8_t kLastTrainingType = 3, kLastTimeOption = 2;
constexpr int64_t kTrainingSeconds = 3;
constexpr uint32_t kTrainingExperience = 300;  // per trainee and time option + 1
constexpr uint32_t kTrainingCredit = 50;       // per trainee
constexpr uint8_t kTrainees = std::size(_sTrainingInfo{}.TraineeUnitDBIDs);
constexpr uint8_t kSuccessGrade = 1;
constexpr uint32_t kSuccessPercent = 120;
// The experience that unit levels 1 to 10 start at, as the client's level table has them; the
// mock's trainings raise units no further.
constexpr uint32_t kLevelExperience[] = {0, 149, 550, 1324, 2517, 4174, 6341, 9063, 12385, 16352};
constexpr int64_t kAnalysisSeconds = 2;
constexpr int32_t kNoBlueprint = 8;  // nothing to open, or no blueprint or analysis in the slot
constexpr uint8_t kAttemptsAfterReset = 10;
constexpr uint8_t kFailedWithResource = 2;
constexpr int32_t kNoResearch = 9;  // a retry or confirmation without a result, or none left
constexpr uint8_t kResearchRetries = 3;

uint8_t LevelOf(uint32_t experience, uint8_t level) {
  uint8_t reached = 0;
  for (const uint32_t start : kLevelExperience) {
    if (experience < start) break;
    ++reached;
  }
  return std::max(level, reached);
}

_sUserBaseCampInfo::AnalysisSlot* AnalysisSlotOf(MockPlayer& player, uint8_t slot) {
  return slot < std::size(player.baseCamp.Analyses) ? &player.baseCamp.Analyses[slot] : nullptr;
}

}  // namespace

void MockGameServer::SetArmyLabPlays() {
  SetAnswer(
      C2GS::Rmi_RQ_TrainingStart, ForPlayer([](Turn& t) {
        uint32_t serial = 0;
        uint8_t slot = 0, type = 0, option = 0;
        Net::CFastMap<uint16_t, unsigned long long> trainees;
        t.request.Read(serial, slot, type, option, trainees);
        if (slot >= std::size(t.player.baseCamp.Trainings) || type > kLastTrainingType ||
            option > kLastTimeOption || trainees.empty() || trainees.size() > kTrainees ||
            t.player.baseCamp.Trainings[slot].EndTime != 0) {
          return t.Fail(kRefused);
        }
        _sTrainingInfo training;
        training.TrainingType = type;
        training.TimeOption = option;
        uint8_t n = 0;
        for (const auto& [position, unit] : trainees) {
          if (t.player.units.find(unit) == t.player.units.end()) return t.Fail(kNotOwned);
          training.TraineeUnitDBIDs[n++] = unit;
        }
        training.EndTime = t.now + kTrainingSeconds;
        t.player.baseCamp.Trainings[slot] = training;
        t.Send([&](Proxy& p, Context& c) { p.RS_TrainingStart(kClient, c, training.EndTime); });
      }));
  SetAnswer(C2GS::Rmi_RQ_TrainingComplete, ForPlayer([](Turn& t) {
              const uint8_t slot = t.First<uint8_t>();
              if (slot >= std::size(t.player.baseCamp.Trainings)) return t.Fail(kRefused);
              _sTrainingInfo& training = t.player.baseCamp.Trainings[slot];
              if (training.EndTime == 0 || t.now < training.EndTime) return t.Fail(kNotFinished);
              Net::CFastMap<unsigned long long, _sDBUnitInfo> trained;
              uint32_t& credit = t.player.resources.Amounts[_sUserResourceInfo::kCredit];
              for (const uint64_t id : training.TraineeUnitDBIDs) {
                const auto unit = t.player.units.find(id);
                if (id == 0 || unit == t.player.units.end()) continue;
                const uint32_t gain = kTrainingExperience * (training.TimeOption + 1u);
                _sDBUnitInfo& trainee = unit->second;
                trainee.Experience += std::min(gain, UINT32_MAX - trainee.Experience);
                trainee.Level = LevelOf(trainee.Experience, trainee.Level);
                const uint32_t reward = kTrainingCredit * kSuccessPercent / 100;
                credit += std::min(reward, UINT32_MAX - credit);
                trained.emplace(id, trainee);
              }
              training = _sTrainingInfo{};
              t.Send([&](Proxy& p, Context& c) {
                p.RS_TrainingComplete(kClient, c, kSuccessGrade, credit, trained);
              });
            }));
  SetAnswer(C2GS::Rmi_RQ_TrainingCancel, ForPlayer([](Turn& t) {
              const uint8_t slot = t.First<uint8_t>();
              if (slot >= std::size(t.player.baseCamp.Trainings)) return t.Fail(kRefused);
              _sTrainingInfo& training = t.player.baseCamp.Trainings[slot];
              if (training.EndTime == 0) return t.Fail(kNotFinished);
              training = _sTrainingInfo{};
              t.Send([&](Proxy& p, Context& c) { p.RS_TrainingCancel(kClient, c); });
            }));
  SetAnswer(C2GS::Rmi_RQ_IntelligenceAgencyOpenBluePrint, ForPlayer([](Turn& t) {
              const uint8_t slot = t.First<uint8_t>();
              _sUserBaseCampInfo::AnalysisSlot* analysis = AnalysisSlotOf(t.player, slot);
              if (analysis == nullptr || analysis->BlueprintUnitID != 0) return t.Fail(kRefused);
              uint32_t& blueprints = t.player.resources.Amounts[_sUserResourceInfo::kBlueprints];
              if (blueprints == 0) return t.Fail(kNoBlueprint);
              --blueprints;
              *analysis = {};
              analysis->BlueprintUnitID = static_cast<uint16_t>(1 + slot);
              analysis->AttemptsLeft = kAttemptsAfterReset;
              t.Send([&](Proxy& p, Context& c) {
                p.RS_IntelligenceAgencyOpenBluePrint(kClient, c, analysis->BlueprintUnitID,
                                                     blueprints);
              });
            }));
  SetAnswer(C2GS::Rmi_RQ_IntelligenceAgencyAnalyzeBluePrint, ForPlayer([](Turn& t) {
              uint32_t serial = 0;
              uint8_t slot = 0, advanced = 0;
              t.request.Read(serial, slot, advanced);
              _sUserBaseCampInfo::AnalysisSlot* analysis = AnalysisSlotOf(t.player, slot);
              if (analysis == nullptr) return t.Fail(kRefused);
              if (analysis->BlueprintUnitID == 0) return t.Fail(kNoBlueprint);
              if (analysis->AttemptsLeft == 0) return t.Fail(kRefused);
              if (t.options.shape.armyLab) {
                // The data set's agency figures for the blueprint's grade (spec % 8).
                const unsigned factor = analysis->BlueprintUnitID % 8u + 1u;
                uint32_t& paid = t.player.resources.Amounts[advanced != 0 ? _sUserResourceInfo::kGold
                                                                           : _sUserResourceInfo::kCredit];
                const uint32_t cost =
                    advanced != 0 ? test_support::kAgencyGold * factor : test_support::kAgencyCredits * factor;
                if (paid < cost) return t.Fail(kMockGoldShort);
                paid -= cost;
              }
              --analysis->AttemptsLeft;
              analysis->EndTime = advanced != 0 ? t.now : t.now + kAnalysisSeconds;
              t.Send([&](Proxy& p, Context& c) {
                p.RS_IntelligenceAgencyAnalyzeBluePrint(
                    kClient, c, t.player.resources.Amounts[_sUserResourceInfo::kCredit],
                    t.player.resources.Amounts[_sUserResourceInfo::kGold], analysis->AttemptsLeft,
                    analysis->EndTime);
              });
            }));
  SetAnswer(
      C2GS::Rmi_RQ_IntelligenceAgencyDeleteBluePrint, ForPlayer([](Turn& t) {
        _sUserBaseCampInfo::AnalysisSlot* analysis = AnalysisSlotOf(t.player, t.First<uint8_t>());
        if (analysis == nullptr) return t.Fail(kRefused);
        if (analysis->BlueprintUnitID == 0) return t.Fail(kNoBlueprint);
        *analysis = {};
        analysis->AttemptsLeft = kAttemptsAfterReset;
        t.Send([&](Proxy& p, Context& c) { p.RS_IntelligenceAgencyDeleteBluePrint(kClient, c); });
      }));
  SetAnswer(
      C2GS::Rmi_RQ_IntelligenceAgencyAnalyzeComplete, ForPlayer([](Turn& t) {
        _sUserBaseCampInfo::AnalysisSlot* analysis = AnalysisSlotOf(t.player, t.First<uint8_t>());
        if (analysis == nullptr) return t.Fail(kRefused);
        if (analysis->BlueprintUnitID == 0 || analysis->EndTime == 0 || t.now < analysis->EndTime) {
          return t.Fail(kNoBlueprint);
        }
        if (analysis->FailureCount == 0) {
          ++analysis->FailureCount;
          analysis->EndTime = 0;
          uint16_t& held = t.player.upgradeResources.Counts[0][0];
          if (held < UINT16_MAX) ++held;
          _sUpgradeResourceInfo resource;
          resource.Category = 1;
          resource.Amount = held;
          return t.Send([&](Proxy& p, Context& c) {
            p.RS_IntelligenceAgencyAnalyzeComplete(kClient, c, kFailedWithResource, _sDBUnitInfo{},
                                                   resource);
          });
        }
        _sDBUnitInfo unit = t.NewUnit();
        unit.SpecID = analysis->BlueprintUnitID;
        t.player.units.find(unit.UnitDBID)->second = unit;
        *analysis = {};
        analysis->AttemptsLeft = kAttemptsAfterReset;
        t.Send([&](Proxy& p, Context& c) {
          p.RS_IntelligenceAgencyAnalyzeComplete(kClient, c, uint8_t{0}, unit,
                                                 _sUpgradeResourceInfo{});
        });
      }));
  SetAnswer(C2GS::Rmi_RQ_ResearchUnit, ForPlayer([](Turn& t) {
              uint32_t serial = 0;
              unsigned long long main = 0;
              Net::CFastMap<uint16_t, unsigned long long> subs;
              t.request.Read(serial, main, subs);
              const auto owned = [&](unsigned long long id) {
                return t.player.units.find(id) != t.player.units.end();
              };
              if (t.player.researchResult != 0) return t.Fail(kRefused);
              if (!owned(main)) return t.Fail(kNotOwned);
              for (const auto& [position, unit] : subs) {
                if (unit == main || !owned(unit)) return t.Fail(kNotOwned);
              }
              const uint16_t spec = t.player.units.find(main)->second.SpecID;
              if (t.options.shape.armyLab) {
                // The figures of the main's grade (spec % 8) at 100 %.
                uint32_t* amounts = t.player.resources.Amounts;
                const uint32_t credits = test_support::kLabCredits * (spec % 8u + 1u);
                if (amounts[_sUserResourceInfo::kCredit] < credits ||
                    amounts[_sUserResourceInfo::kResearchMaterial] < 1) {
                  return t.Fail(kMockGoldShort);
                }
                amounts[_sUserResourceInfo::kCredit] -= credits;
                amounts[_sUserResourceInfo::kResearchMaterial] -= 1;
              }
              t.player.units.erase(main);
              for (const auto& [position, unit] : subs) t.player.units.erase(unit);
              t.player.basic.Profile.UnitCount = static_cast<uint16_t>(t.player.units.size());
              _sDBUnitInfo unit = t.NewUnit();
              unit.SpecID = static_cast<uint16_t>(spec + 1);
              t.player.units.find(unit.UnitDBID)->second = unit;
              t.player.researchResult = unit.UnitDBID;
              t.player.researchRetriesLeft = kResearchRetries;
              t.Send([&](Proxy& p, Context& c) {
                p.RS_ResearchUnit(kClient, c,
                                  t.player.resources.Amounts[_sUserResourceInfo::kResearchMaterial],
                                  t.player.resources.Amounts[_sUserResourceInfo::kCredit], unit);
              });
            }));
  SetAnswer(C2GS::Rmi_RQ_ResearchReTry, ForPlayer([](Turn& t) {
              const auto result = t.player.units.find(t.player.researchResult);
              if (result == t.player.units.end() || t.player.researchRetriesLeft == 0) {
                return t.Fail(kNoResearch);
              }
              if (t.options.shape.armyLab) {
                const uint32_t gold = test_support::kLabRetryGold - 10u * (kResearchRetries - t.player.researchRetriesLeft);
                uint32_t& held = t.player.resources.Amounts[_sUserResourceInfo::kGold];
                if (held < gold) return t.Fail(kMockGoldShort);
                held -= gold;
              }
              --t.player.researchRetriesLeft;
              ++result->second.SpecID;
              t.Send([&](Proxy& p, Context& c) {
                p.RS_ResearchReTry(kClient, c,
                                   t.player.resources.Amounts[_sUserResourceInfo::kGold],
                                   t.player.researchRetriesLeft, result->second);
              });
            }));
  SetAnswer(C2GS::Rmi_RQ_ResearchConfirm, ForPlayer([](Turn& t) {
              if (t.player.researchResult == 0) return t.Fail(kNoResearch);
              t.player.researchResult = 0;
              t.player.researchRetriesLeft = 0;
              t.Send([&](Proxy& p, Context& c) { p.RS_ResearchConfirm(kClient, c); });
            }));
}

}  // namespace devserver
