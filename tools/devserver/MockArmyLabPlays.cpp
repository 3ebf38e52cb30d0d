// The mock game server's answers to the training centre: a training started on a free slot
// with owned units ends a few seconds on, is collected once ended (each trainee gains
// experience, the player credit) or cancelled while it runs.
#include <algorithm>
#include <cstdint>
#include <iterator>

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
                unit->second.Experience += std::min(gain, UINT32_MAX - unit->second.Experience);
                credit += std::min(kTrainingCredit, UINT32_MAX - credit);
                trained.emplace(id, unit->second);
              }
              training = _sTrainingInfo{};
              t.Send([&](Proxy& p, Context& c) {
                p.RS_TrainingComplete(kClient, c, uint8_t{0}, credit, trained);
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
}

}  // namespace devserver
