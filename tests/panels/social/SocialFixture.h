/*
 * Common ground of the social panel tests: a data set with known items, a proxy that writes each
 * request down as text, and a fixture joining both to a panel layer. A request made by a panel
 * reaches the fixture's observer, which runs it against the proxy and then releases the network
 * lock, so `proxy.names` can be read right after a press. With `holdLock` set, the lock stays
 * taken until the test frees it. No reply is produced here; a test calls the panel's reply methods
 * itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "devserver/GameDataSet.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/SocialPanelLayouts.h"
#include "net/Guid.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/social/RegisterSocialPanels.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "support/panels/PanelFixture.h"

namespace social_test {

// The tests and the proxy read n back as `Data()[0]`, a single byte, so n has to stay below 256 to
// be told apart.
inline Net::Guid GuidOf(uint32_t n) {
  Net::PNGUID value{};
  value.Data1 = n;
  return Net::Guid(value);
}

// The items of the tests, by id (record id − 1 of the item table).
enum eItem : uint16_t {
  // The ids count up from 1 in this order, so eUnit is 3 and takes record 2 of the table.
  eVp10 = 1, eVp11, eUnit, eConstruction10, eUpgrade10, eCredit100, eBadBaseIndex, eTacticPoints,
  eCommandPoints, eBadUpgradeKind, eBooster2Days
};

// The social requests the panels send, in order, by name and their argument.
class SocialProxy : public C2GS::Proxy {
 public:
  using C2GS::Proxy::RQ_AchievementReward;
  using C2GS::Proxy::RQ_AchievementTotalReward;
  using C2GS::Proxy::RQ_DailyQuestCompleteReward;
  using C2GS::Proxy::RQ_DailyQuestReward;
  using C2GS::Proxy::RQ_FriendDelete;
  using C2GS::Proxy::RQ_FriendList;
  using C2GS::Proxy::RQ_FriendOffer;
  using C2GS::Proxy::RQ_FriendOfferAccept;
  using C2GS::Proxy::RQ_FriendOfferList;
  using C2GS::Proxy::RQ_FriendOfferRefuse;
  using C2GS::Proxy::RQ_FriendRecommendList;
  using C2GS::Proxy::RQ_PostOpen;
  using C2GS::Proxy::RQ_SearchUser;
  // An override hides the base class's other overloads of the same name; the using declarations
  // above keep them visible.
  bool RQ_PostOpen(Net::HostID, Net::RmiContext&, const unsigned int&, const Net::Guid& post) override {
    return Sent("post " + std::to_string(post.Data()[0]));
  }
  bool RQ_DailyQuestReward(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned char& slot) override {
    return Sent("quest " + std::to_string(slot));
  }
  bool RQ_DailyQuestCompleteReward(Net::HostID, Net::RmiContext&, const unsigned int&) override {
    return Sent("all quests");
  }
  // Both numbers go into the text, so a test sees the level asked for as well: achievement 7 at
  // level 2 reads "achievement 7 2".
  bool RQ_AchievementReward(Net::HostID, Net::RmiContext&, const unsigned int&, const unsigned char& achievement,
                            const unsigned char& level) override {
    return Sent("achievement " + std::to_string(achievement) + " " + std::to_string(level));
  }
  bool RQ_AchievementTotalReward(Net::HostID, Net::RmiContext&, const unsigned int&) override {
    return Sent("achievement total");
  }
  // The friend requests: "friends", "recommended", "offers", "search <text>", and "<verb> <n>"
  // for offer, accept, refuse and delete of the user whose GUID begins with n.
  bool RQ_FriendList(Net::HostID, Net::RmiContext&, const unsigned int&) override { return Sent("friends"); }
  bool RQ_FriendRecommendList(Net::HostID, Net::RmiContext&, const unsigned int&) override {
    return Sent("recommended");
  }
  bool RQ_FriendOfferList(Net::HostID, Net::RmiContext&, const unsigned int&) override { return Sent("offers"); }
  bool RQ_SearchUser(Net::HostID, Net::RmiContext&, const unsigned int&, const std::string& text) override {
    return Sent("search " + text);
  }
  bool RQ_FriendOffer(Net::HostID, Net::RmiContext&, const unsigned int&, const Net::Guid& user) override {
    return Sent(Named("offer", user));
  }
  bool RQ_FriendOfferAccept(Net::HostID, Net::RmiContext&, const unsigned int&, const Net::Guid& user) override {
    return Sent(Named("accept", user));
  }
  bool RQ_FriendOfferRefuse(Net::HostID, Net::RmiContext&, const unsigned int&, const Net::Guid& user) override {
    return Sent(Named("refuse", user));
  }
  bool RQ_FriendDelete(Net::HostID, Net::RmiContext&, const unsigned int&, const Net::Guid& user) override {
    return Sent(Named("delete", user));
  }
  // Only the first byte is written, so users whose GUIDs begin alike give the same text.
  static std::string Named(const char* verb, const Net::Guid& user) {
    return std::string(verb) + " " + std::to_string(user.Data()[0]);
  }
  // The list only grows, in the order of the calls; a test that wants to look at later requests
  // alone clears it. The answer is true for each request, so the panels never meet a failed send
  // here.
  bool Sent(std::string name) {
    names.push_back(std::move(name));
    return true;
  }
  std::vector<std::string> names;
};

// The items above in the item table.
inline test_support::RecordEdits SocialItems() {
    using test_support::tableRecord;
    // For kind 13 the three middle bytes choose the resource, as CheckResourceAmount reads them;
    // `index` is then the grade of an upgrade resource. eBadBaseIndex and eBadUpgradeKind point
    // outside those ranges on purpose.
    struct Row {
      eItem id;
      uint8_t kind, resourceClass, resourceKind, index;
      uint32_t amount;
    };
    const Row rows[] = {{eVp10, 6, 0, 0, 0, 10},          {eVp11, 6, 0, 0, 0, 11},
                        {eUnit, 16, 0, 0, 0, 1},          {eConstruction10, 13, 0, 0, 0, 10},
                        {eUpgrade10, 13, 1, 2, 3, 10},    {eCredit100, 2, 0, 0, 0, 100},
                        {eBadBaseIndex, 13, 0, 0, 5, 10}, {eTacticPoints, 3, 0, 0, 0, 5},
                        {eCommandPoints, 4, 0, 0, 0, 5},  {eBadUpgradeKind, 13, 1, 4, 0, 10}};
    test_support::RecordEdits edits;
    for (const Row& row : rows) {
      // Records count from 0 and ids from 1, hence the − 1: eUpgrade10 has id 5 and replaces
      // record 4. Only the unit item, kind 16, gets a 1 at offset 14.
      edits.replace(21, row.id - 1u,
                    tableRecord(21).u16(0, row.id).u16(2, row.id).u8(4, row.kind).u8(5, row.resourceClass)
                        .u8(6, row.resourceKind).u8(7, row.index).u32(8, row.amount)
                        .u16(14, uint16_t(row.kind == 16 ? 1 : 0)));
    }
    // Added behind the existing records instead of replacing one. 172800 is two days in seconds.
    edits.append(21, tableRecord(21).u16(0, eBooster2Days).u16(2, 11).u8(4, 10).u32(8, 1).u32(12, 172800));
    return edits;
}

// The panel fixture with the items above in the data set, the social layouts and panels, and
// the requests recorded; each sent request is answered at once (the lock released) unless
// `holdLock` is set.
class SocialFixture : public test_support::PanelFixture {
 protected:
  SocialFixture() {
    // Drops the data manager made so far, so that the instance created next loads the tables
    // written here and not those read before.
    singleton<CDataFileMgr>::DestroyInstance();
    test_support::writeGameDataSet(dir, {}, SocialItems());
    EXPECT_EQ(singleton<CDataFileMgr>::InstancePtr()->InitExternalFiles(), 1);
    test_support::writeMainPanelSheet(dir);
    test_support::writeRewardResourceLayout(dir);
    RegisterSocialPanels();
    // The network manager is set up before the observer, which calls UnLock on it after each
    // request.
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
      // A held lock stops the next request, so without this release a second press in the same
      // test would send nothing.
      if (!holdLock) singleton<CNetworkMgr>::InstancePtr()->UnLock();
    });
  }
  // The observer holds a pointer to this fixture; left in place, it would write into a proxy that
  // no longer exists.
  ~SocialFixture() override { SetGameRequestObserver(nullptr); }


  // `count` units owned in `slots` slots (five per slot purchase, barracks unbuilt).
  void SetUnits(unsigned count, uint8_t slotPurchases) {
    User().vip.UnitSlotPurchases = slotPurchases;
    // Ids start at 1 on each call, so a second call names the earlier units again. A count of 0
    // adds none and only sets the slots.
    for (unsigned n = 1; n <= count; ++n) {
      _sDBUnitInfo unit;
      unit.UnitDBID = n;
      unit.SpecID = 1;
      User().AddUnitCard(&unit);
    }
  }

  SocialProxy proxy;
  bool holdLock = false;
};

}  // namespace social_test
