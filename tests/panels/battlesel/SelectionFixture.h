#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "app/BaseCampPanels.h"
#include "session/Session.h"
#include "support/RmiLoopbackHost.h"
#include "devserver/BattleSelectionLayouts.h"
#include "devserver/GameDataSet.h"
#include "panels/battlesel/RegisterBattleSelectionPanels.h"
#include "platform/PanelRegistry.h"
#include "support/panels/PanelFixture.h"
#include "ui/PanelBase.h"

namespace battlesel_test {

// Stands in for a panel of another family (or a later step): records how it was made.
class StandIn : public CPanelBase, public IPanelSelectCampaignMission {
 public:
  static StandIn* create(CSceneBase* scene, std::vector<int> arguments) {
    auto* panel = new StandIn;
    panel->arguments = std::move(arguments);
    return engine::finishCreate(panel, panel->initWithSceneBase(scene));
  }
  void HandlerRegisterStep() override {}
  void CallbackMethod(unsigned long, void*) override {}
  void SetMission(uint16_t campaign, uint16_t mission) override { set = {campaign, mission}; }

  std::vector<int> arguments;
  std::pair<int, int> set{-1, -1};
};

// Replays a request the panels sent into a proxy of its own: what follows the message id and
// the serial, as written on the wire.
class RequestBytes {
 public:
  RequestBytes() { host.AttachProxy(&proxy); }
  ~RequestBytes() { host.DetachProxy(&proxy); }
  std::vector<uint8_t> operator()(const ISession::GameRequest& send) {
    Net::RmiContext context;
    send(proxy, 1, context, 0);
    constexpr size_t kAt = 1 + sizeof(Net::RmiID) + sizeof(uint32_t);
    if (host.sent.size() < kAt) return {};
    return {host.sent.begin() + kAt, host.sent.end()};
  }
  // The message id of the request.
  Net::RmiID Id(const ISession::GameRequest& send) {
    Net::RmiContext context;
    send(proxy, 1, context, 0);
    Net::RmiID id = 0;
    if (host.sent.size() >= 1 + sizeof id) std::memcpy(&id, host.sent.data() + 1, sizeof id);
    return id;
  }

 private:
  test_support::RmiLoopbackHost host;
  C2GS::Proxy proxy;
};

// Nine campaigns a camp, three a difficulty, two missions each, campaign c asking level
// c % 100: the axis lists (camp 0) hold 1 2 3 | 4 5 6 | 7 8 9, the allies' (camp 1)
// 101 102 103 | 104 105 106 | 107 108 109. The player is level 9 without clears.
class SelectionFixture : public test_support::PanelFixture {
 protected:
  SelectionFixture() {
    WriteCampaigns(2);
    test_support::writeBattleSelectionLayouts(dir);
    RegisterBattleSelectionPanels();
    User().basic.Profile.Level = 9;
  }

  // The data set written anew with campaigns 1 to `campaigns` of that many missions each and the
  // further edits, and loaded anew (the texts a case set go with the old one).
  void WriteCampaigns(unsigned missions, unsigned campaigns = 109,
                      const std::function<void(test_support::RecordEdits&)>& more = {}) {
    singleton<CDataFileMgr>::DestroyInstance();
    test_support::GameDataSetShape shape;
    shape.campaigns = campaigns;
    shape.missionsPerCampaign = missions;
    test_support::RecordEdits edits;
    // The set's list records by slot: 0..2 are camp 0's steps, 9..11 camp 1's.
    for (uint8_t camp = 0; camp < 2; ++camp) {
      for (uint8_t step = 0; step < 3; ++step) {
        test_support::RecordBytes list = test_support::tableRecord(6);
        list.u8(1, camp).u8(3, step);
        for (unsigned k = 0; k < 3; ++k) list.u16(4 + 2 * k, uint16_t(100 * camp + 3 * step + k + 1));
        edits.replace(6, 9u * camp + step, list);
      }
    }
    if (more) more(edits);
    test_support::writeGameDataSet(dir, shape, edits);
    // The listed campaigns' files again, with their camp (byte 4) and difficulty (byte 6).
    for (uint8_t camp = 0; camp < 2; ++camp) {
      for (uint8_t step = 0; step < 3; ++step) {
        for (unsigned k = 0; k < 3; ++k) {
          const auto id = uint16_t(100 * camp + 3 * step + k + 1);
          std::vector<test_support::RecordBytes> records;
          for (unsigned m = 1; m <= missions; ++m) records.push_back(test_support::missionRecord(uint16_t(m)).u8(8, uint8_t(m)));
          test_support::TableFile file = test_support::campaignTable(id, uint8_t(id % 100), records);
          file.body[4] = char(camp);
          file.body[6] = char(step);
          char name[40];
          std::snprintf(name, sizeof name, "campaign/data/%03u.cdf", unsigned(id));
          dir.write(name, file.bytes());
        }
      }
    }
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
  }

  using Clears = std::vector<std::pair<uint16_t, uint8_t>>;
  static void SetClears(const Clears& clears) {
    for (auto& state : User().battleClear.States) state = 0;
    for (const auto& [campaign, count] : clears) User().battleClear.States[campaign] = count;
  }

  // Registers a stand-in under the tag; `made` lists the tags made, in order.
  void StandInFor(int tag) {
    CPanelRegistry::Instance().RegisterWithArguments(
        tag, [this, tag](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
          made.push_back(tag);
          return StandIn::create(scene, {arguments.begin(), arguments.end()});
        });
  }
  StandIn* Opened(int tag) const { return dynamic_cast<StandIn*>(layer->getChildByTag(tag)); }

  std::vector<int> made;
};

}  // namespace battlesel_test
