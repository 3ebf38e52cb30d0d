/*
 * Checks how the country list is ordered, first as a function from a device's country code to 80
 * numbers, then through the panel that shows them as flags. The fixture answers the platform's
 * country query with KR, writes layouts and texts, and runs game requests against a loopback
 * proxy, keeping a copy of the bytes in sent. The panel test taps a flag, answers the popup by
 * closing and by confirming, and decodes the message that comes out. The network lock is shared
 * state: it decides whether a second confirmation still sends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "devserver/NationPanelLayouts.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/PanelNationSelect.h"
#include "panels/kit/GuardedRequest.h"
#include "platform/JavaPlatform.h"
#include "platform/RecordingJavaPlatform.h"
#include "platform/RuntimeBridge.h"
#include "protocol/C2GS.h"
#include "session/NetworkMgr.h"
#include "support/RmiLoopbackHost.h"
#include "support/panels/PanelFixture.h"

namespace {

using test_support::PanelFixture;

// The display order as listed for the choice, typed from the country table by hand.
const std::vector<uint16_t> kOrder = {
    65, 1,  2,  3,  4,  40, 66, 5,  75, 6,  61, 7,  8,  9,  62, 10, 67, 41, 42, 43, 11, 12, 13, 14, 15, 16, 68,
    17, 18, 39, 69, 19, 70, 44, 45, 20, 46, 21, 22, 47, 48, 49, 23, 24, 25, 50, 71, 26, 51, 64, 52, 27, 72, 28,
    53, 73, 29, 30, 54, 55, 31, 32, 56, 57, 74, 63, 33, 34, 35, 58, 76, 59, 77, 36, 78, 37, 79, 80, 60, 38};

// Codes match in either letter case; an unknown, empty or too short code leaves the display order
// untouched.
TEST(NationSelectOrder, TheDevicesCountryFirstAndOnceElseTheDisplayOrder) {
  struct Case {
    const char* code;
    uint16_t first;  // 0: none moved to the front
  };
  for (const Case& c : {Case{"VN", 80}, Case{"vn", 80}, Case{"KR", 22}, Case{"AU", 1}, Case{"ZZ", 0}, Case{"", 0},
                        Case{"None", 0}, Case{"V", 0}}) {
    SCOPED_TRACE(c.code);
    const std::vector<uint16_t> order = CPanelNationSelect::ListOrder(c.code);
    ASSERT_EQ(order.size(), 80u);
    std::vector<uint16_t> expected = kOrder;
    if (c.first != 0) {
      // The erase needs a hit, as erasing end() is undefined, so a nonzero first has to be listed
      // in kOrder. For VN, 80 leaves its place near the end and goes in front, and the length
      // stays 80.
      expected.erase(std::find(expected.begin(), expected.end(), c.first));
      expected.insert(expected.begin(), c.first);
    }
    EXPECT_EQ(order, expected);
  }
}

class NationSelectTest : public PanelFixture {
 protected:
  NationSelectTest() {
    InstallJavaPlatform(&java);
    java.SetAnswer(eJavaMethod::GetCountry, std::u16string(u"KR"));
    test_support::writeNationSelectLayouts(dir);
    SetTexts("ui", {{3022, "Korea"}, {3001, "Australia"}});
    SetTexts("system", {{9002, "This one?"}});
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    host.AttachProxy(&proxy);
    // The bytes are copied right after the send, so a request that is dropped earlier leaves no
    // entry in sent.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      Net::RmiContext context;
      send(proxy, 1, context, 0);
      sent.push_back(host.sent);
    });
  }
  ~NationSelectTest() override {
    // The observer captures this, and java is a member, so both are withdrawn here, before the
    // members they point to are destroyed.
    SetGameRequestObserver(nullptr);
    host.DetachProxy(&proxy);
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
    engine::Director::instance().reset();
    Drop<CRuntimeBridge>();
    InstallJavaPlatform(nullptr);
  }
  // Finds the confirmation by its type among the layer's children; null means that none is open.
  CPanelPopup_NationSelect* Popup() const {
    for (engine::Node* child : layer->getChildren()) {
      if (auto* popup = dynamic_cast<CPanelPopup_NationSelect*>(child)) return popup;
    }
    return nullptr;
  }

  CRecordingJavaPlatform java;
  test_support::RmiLoopbackHost host;
  C2GS::Proxy proxy;
  std::vector<std::vector<uint8_t>> sent;
};

TEST_F(NationSelectTest, FlagsListTheDevicesCountryFirstAndOnlyAConfirmedChoiceIsSent) {
  auto* panel = dynamic_cast<CPanelNationSelect*>(CPanelRegistry::Instance().Create(CPanelNationSelect::kTag, layer));
  ASSERT_NE(panel, nullptr);
  layer->addChild(panel, 0, CPanelNationSelect::kTag);
  engine::Node* menu = FindByTagPath(panel, {1000, 1100});
  ASSERT_EQ(menu->getChildren().size(), 80u);
  // A flag's tag is its country number, and its name is text 3000 plus that number: 22 reads text
  // 3022, Korea. With 22 moved to the front, 65 follows as the head of the display order.
  EXPECT_EQ(menu->getChildren()[0]->getTag(), 22);
  EXPECT_EQ(Text(menu->getChildren()[0], {2}), "Korea");
  EXPECT_EQ(menu->getChildren()[1]->getTag(), 65);

  engine::Node* australia = menu->getChildByTag(1);
  // Closing the confirmation sends nothing and the choice stays open.
  panel->OnNationClicked(australia);
  CPanelPopup_NationSelect* popup = Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Text(popup, {1000, 1100, 1102}), "Australia");
  EXPECT_EQ(Text(popup, {1000, 1200}), "This one?");
  popup->OnClose(nullptr);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(panel->getParent(), layer);
  // Confirmed: the country goes out, once under the lock.
  for (int press = 0; press < 2; ++press) {
    panel->OnNationClicked(australia);
    ASSERT_NE(Popup(), nullptr);
    Popup()->OnConfirm(nullptr);
  }
  // The first confirmation sends and leaves the lock held. Nothing unlocks it between the presses,
  // so the second opens and closes its popup without a request.
  ASSERT_EQ(sent.size(), 1u);
  Net::RmiID id = 0;
  uint16_t country = 0;
  // The id follows one leading byte, and the country follows the id and four more bytes. These
  // offsets need not be aligned, hence memcpy.
  std::memcpy(&id, sent[0].data() + 1, sizeof id);
  std::memcpy(&country, sent[0].data() + 1 + sizeof id + 4, sizeof country);
  EXPECT_EQ(id, C2GS::Rmi_RQ_TutorialSetNation);
  EXPECT_EQ(country, 1);
  EXPECT_EQ(Popup(), nullptr);
}

}  // namespace
