/*
 * Checks the battle command panels against a small command table built in memory: the rules for
 * learning a command, the learn and reset dialogues, the drawn tree, and the arrangement of
 * learned commands into slots. A test sets the shared user data first and then opens a panel
 * through the registry, because the panel draws from that data. It presses buttons by calling
 * their handlers, and the requests that go out are recorded as bytes. No server answers, so a test
 * calls the panel's completion method itself and then reads the user data and the nodes back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "SelectionFixture.h"
#include "battle/BattleCommandRevision.h"
#include "devserver/TableFileWriter.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "panels/battlesel/command/BattleCommandRules.h"
#include "panels/battlesel/command/PanelBCCollocate.h"
#include "panels/battlesel/command/PanelBCSetting.h"
#include "panels/battlesel/command/PanelPopupBCSetting.h"
#include "panels/kit/GuardedRequest.h"
#include "session/NetworkMgr.h"
#include "support/panels/ShopStandIn.h"

namespace {

using battlesel_test::SelectionFixture;

// Commands of tree 0: command 0 (2 points, BAP 20; improvement 1 lowers the BAP by 5,
// improvement 2 by 30, improvement 3 costs 1 point), command 1 (3 points, 2 spent in the tree).
// Tree 2's command 4 has no record.
class BattleCommanderTest : public SelectionFixture {
 protected:
  // The table has to be loaded before a test opens a panel or asks a rule, so it is built here as
  // bytes and read by the real loader, which returns 0 on success. The check is an EXPECT because
  // gtest's fatal assertions cannot be used in a constructor.
  BattleCommanderTest() {
    // Arguments in order: tree, command, level (0 is the command itself, 1 to 3 its improvements),
    // cost in points, points that must already be spent in the tree, and BAP. The numbers passed
    // to u8 and u16 are byte offsets within the record.
    const auto record = [](uint8_t t, uint8_t n, uint8_t l, uint16_t cost, uint16_t tree, uint16_t bap) {
      test_support::RecordBytes row = test_support::tableRecord(eDataType_BattleCommand);
      return row.u8(0, t).u8(1, n).u8(2, l).u16(4, cost).u16(6, tree).u16(8, bap);
    };
    std::vector<test_support::RecordBytes> rows = {record(0, 0, 0, 2, 0, 20), record(0, 0, 1, 1, 0, 0),
                                                   record(0, 0, 2, 1, 0, 0), record(0, 0, 3, 1, 0, 0),
                                                   record(0, 1, 0, 3, 2, 10)};
    // Rows are addressed by position: rows[1] and rows[2] are improvements 1 and 2 of command 0,
    // so reordering the list above would move the effects to other records. Improvement 3 gets no
    // BAP effect, which is why learning it leaves the cost at 20.
    rows[1].u8(20, eCommandEffect_BapCost).u16(24, 5).u8(26, 0);
    rows[2].u8(20, eCommandEffect_BapCost).u16(24, 30).u8(26, 0);
    const std::string bytes = test_support::recordTable(eDataType_BattleCommand, rows).bytes();
    EXPECT_EQ(Loader().GetDataDeposit().DataLoadFromBuffer(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                            static_cast<unsigned>(bytes.size())),
              0);
    singleton<CNetworkMgr>::InstancePtr()->InitNetwork();
    // Records the id and the serialised arguments, then releases the network manager at once,
    // since no answer will arrive to do it. The manager is a singleton, so a lock left behind
    // would carry over into later steps and tests.
    SetGameRequestObserver([this](const ISession::GameRequest& send) {
      sent.push_back({wire.Id(send), wire(send)});
      singleton<CNetworkMgr>::InstancePtr()->UnLock();
    });
  }
  // The observer captured this fixture, so it must be taken out before the fixture's members are
  // gone.
  ~BattleCommanderTest() override {
    SetGameRequestObserver(nullptr);
    singleton<CNetworkMgr>::InstancePtr()->UnLock();
  }
  static CDataFileLoader& Loader() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
  // Creates the panel as the game does, through the registry, and hangs it on the layer under its
  // own tag, where later lookups find it. Returns null if the registry yields nothing or another
  // type, so callers assert on it first.
  CPanelBCSetting* Open() {
    auto* panel = dynamic_cast<CPanelBCSetting*>(CPanelRegistry::Instance().Create(CPanelBCSetting::kTag, layer));
    if (panel) layer->addChild(panel, 0, CPanelBCSetting::kTag);
    return panel;
  }
  // Looks the popup up anew on each call and gives null when none is open, so a test can see it
  // appear and go. The slot tests use it too, for the locked slot's notice.
  CPanelPopup_BCSetting* Popup() const {
    return dynamic_cast<CPanelPopup_BCSetting*>(layer->getChildByTag(CPanelPopup_BCSetting::kTag));
  }

  // One recorded request. The defaulted comparison covers id and bytes, so whole lists can be
  // compared with what a case expects.
  struct Sent {
    Net::RmiID id;
    std::vector<uint8_t> bytes;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> sent;
  battlesel_test::RequestBytes wire;
};

TEST_F(BattleCommanderTest, LearnabilityFollowsTheTreeAndThePoints) {
  struct Case {
    const char* name;
    uint16_t free, spent;
    std::vector<std::array<uint8_t, 3>> learned;
    std::array<uint8_t, 3> asked;
    bool learnable;
  };
  // Each refusal fails on one condition where possible. Command 1 costs 3 and needs 2 spent: with
  // 3 free and 2 spent it is learnable, with 3 free and 1 spent only the tree is short.
  // Improvement 3 is learnable with 1 and 2 still unlearned, so improvements depend on their
  // command and not on each other.
  const Case cases[] = {
      {"first command, enough points", 2, 0, {}, {0, 0, 0}, true},
      {"first command, a point short", 1, 0, {}, {0, 0, 0}, false},
      {"second without the first", 9, 9, {}, {0, 1, 0}, false},
      {"second after the first", 3, 2, {{0, 0, 0}}, {0, 1, 0}, true},
      {"second, the tree a point short", 3, 1, {{0, 0, 0}}, {0, 1, 0}, false},
      {"improvement 3 first", 1, 0, {{0, 0, 0}}, {0, 0, 3}, true},
      {"improvement without its command", 9, 0, {}, {0, 0, 3}, false},
      {"learned already", 9, 9, {{0, 0, 0}}, {0, 0, 0}, false},
      {"no record", 9, 9, {}, {2, 4, 0}, false},
      {"out of range", 9, 9, {}, {3, 0, 0}, false},
  };
  for (const Case& c : cases) {
    _sUserBattleCommandInfo info;
    info.FreePoints = c.free;
    info.TreePoints[0] = c.spent;
    for (const auto& [t, n, l] : c.learned) info.Learned[t][n][l] = true;
    EXPECT_EQ(IsBattleCommandLearnable(info, Loader(), c.asked[0], c.asked[1], c.asked[2]), c.learnable) << c.name;
  }
}

TEST_F(BattleCommanderTest, TheShownBapIsTheCalculatorsMergedCommand) {
  struct Case {
    std::vector<uint8_t> improvements;
    uint16_t bap;  // by hand: 20, less 5 for improvement 1, less 30 for 2, never below 0
  };
  // With improvements 1 and 2 the sum is 20 − 5 − 30 = −15, which must come out as 0 and not wrap
  // around in the unsigned 16-bit value.
  for (const Case& c : {Case{{}, 20}, Case{{1}, 15}, Case{{3}, 20}, Case{{1, 2}, 0}}) {
    _sUserBattleCommandInfo info;
    info.Learned[0][0][0] = true;
    _sBattleCommandSlotInfoList::Entry entry;
    entry.Command = {0, 0, 0, 1};
    entry.LearnedLevels[0] = true;
    // The same improvement goes into the user's data and into the slot entry, because the panel's
    // figure is computed from the first and the calculator's from the second. The two are
    // comparable only while both hold the same set.
    for (uint8_t l : c.improvements) info.Learned[0][0][l] = entry.LearnedLevels[l] = true;
    EXPECT_EQ(ShownBattleCommandBap(info, Loader(), 0, 0), c.bap);
    EXPECT_EQ(ShownBattleCommandBap(info, Loader(), 0, 0), BuildBattleCommandRevision(Loader(), 0, entry).BapCost);
  }
  // A command without a record shows 0.
  EXPECT_EQ(ShownBattleCommandBap({}, Loader(), 2, 4), 0);
}

// Learning takes two steps: the popup's OK sends the request, and only the answer changes the user
// data. The answer must therefore apply to the command that was asked for, 0.0, although 0.1 is
// selected by the time it arrives.
TEST_F(BattleCommanderTest, TheAnswerMarksTheCommandAskedForAfterANewChoice) {
  User().battleCommand.FreePoints = 4;
  CPanelBCSetting* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetTab(), 1);
  panel->Select(0, 0);
  panel->OnBCLearn(nullptr);
  ASSERT_NE(Popup(), nullptr);
  Popup()->OnOk(nullptr);
  EXPECT_NE(Popup(), nullptr);  // open until the answer
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Sent{C2GS::Rmi_RQ_BattleCommandActive, {0, 0, 0}}));
  Popup()->removeFromParent();  // as the base camp does with the answer
  panel->Select(1, 0);          // a new choice meanwhile
  panel->BCActiveComplete(2);
  const _sUserBattleCommandInfo& info = User().battleCommand;
  EXPECT_TRUE(info.Learned[0][0][0]);
  EXPECT_FALSE(info.Learned[0][1][0]);
  // Command 0 costs 2: the 4 free points drop to 2 and the points spent in tree 0 rise from 0 to
  // 2.
  EXPECT_EQ(info.FreePoints, 2);
  EXPECT_EQ(info.TreePoints[0], 2);
  // A second answer without a learning out changes nothing.
  panel->BCActiveComplete(0);
  EXPECT_EQ(info.FreePoints, 2);
  // The learn animation runs 1.9 s, or ends at a touch.
  ASSERT_NE(layer->getChildByTag(CPanelBCSetting::kEffectTag), nullptr);
  // 18 steps of 0.1 s make 1.8 s, just short of the end, so the effect is still there. The next
  // 0.15 s brings it to 1.95 s, past 1.9, and it has removed itself.
  for (int tick = 0; tick < 18; ++tick) engine::Director::instance().step(0.1f);
  EXPECT_NE(layer->getChildByTag(CPanelBCSetting::kEffectTag), nullptr);
  engine::Director::instance().step(0.15f);
  EXPECT_EQ(layer->getChildByTag(CPanelBCSetting::kEffectTag), nullptr);
}

TEST_F(BattleCommanderTest, TheResetAsksAccordingToThePointsAndItems) {
  SetTexts("system", {{11502, "nothing to reset"}});
  CPanelRegistry::Instance().Register(400019, [](CSceneBase* scene) -> CPanelBase* {
    return test_support::ShopStandIn::create(scene);
  });
  struct Case {
    uint16_t spent;
    uint32_t items;
    int popupStyle;  // 0: the generic notice
    std::vector<Sent> sent;
    bool toShop;
  };
  // With nothing spent there is only a notice, even though an item is at hand. With points spent,
  // an item leads to the confirmation whose OK sends the reset request, and no item leads to the
  // one whose OK opens the shop and sends nothing.
  const Case cases[] = {
      {0, 1, 0, {}, false},
      {2, 1, 2, {{C2GS::Rmi_RQ_BattleCommandTreeReset, {}}}, false},
      {2, 0, 4, {}, true},
  };
  for (const Case& c : cases) {
    sent.clear();
    // The points lie in tree 1 while the panel opens on the tab of tree 0, so the reset has to
    // look beyond the tree on show.
    User().battleCommand.TreePoints[1] = c.spent;
    User().inventory.TreeResetItems = c.items;
    CPanelBCSetting* panel = Open();
    ASSERT_NE(panel, nullptr);
    panel->OnBCInitialize(nullptr);
    if (c.popupStyle == 0) {
      EXPECT_EQ(PopupText(), "nothing to reset");
      EXPECT_EQ(Popup(), nullptr);
      ClosePopup();
    } else {
      ASSERT_NE(Popup(), nullptr) << c.spent << " " << c.items;
      EXPECT_TRUE(Popup()->getChildByTag(c.popupStyle)->isVisible());
      Popup()->OnOk(nullptr);
    }
    EXPECT_EQ(sent, c.sent) << c.items;
    auto* shop = dynamic_cast<test_support::ShopStandIn*>(layer->getChildByTag(400019));
    EXPECT_EQ(shop != nullptr, c.toShop);
    if (shop) {
      EXPECT_EQ(shop->categories, std::vector<int>{4});
      EXPECT_EQ(layer->getChildByTag(CPanelBCSetting::kTag), nullptr);
      shop->removeFromParent();
    }
    // The panel stays open unless the shop replaced it. It is removed here because the next round
    // opens another under the same tag, and a lookup by tag could find the old one.
    if (auto* open = layer->getChildByTag(CPanelBCSetting::kTag)) open->removeFromParent();
  }
  // The answer clears what was learned and arranged, in both deck kinds.
  User().battleCommand.Learned[0][0][0] = true;
  User().battleCommandSlot.Slots[0][1] = {0, 0, 0, 1};
  User().battleCommandSlot.Slots[1][3] = {0, 0, 0, 1};
  CPanelBCSetting* panel = Open();
  ASSERT_NE(panel, nullptr);
  // The arguments are the reset items left and the free points after the reset. Both are taken
  // over as given: the items go from 0 to 3 and the free points to 12.
  panel->BCTreeResetComplete(3, 12);
  EXPECT_FALSE(User().battleCommand.Learned[0][0][0]);
  EXPECT_EQ(User().battleCommand.FreePoints, 12);
  EXPECT_EQ(User().battleCommand.TreePoints[1], 0);
  EXPECT_EQ(User().inventory.TreeResetItems, 3u);
  EXPECT_EQ(User().battleCommandSlot.Slots[0][1].IsSet, 0);
  EXPECT_EQ(User().battleCommandSlot.Slots[1][3].IsSet, 0);
}

TEST_F(BattleCommanderTest, TheTabShownAlreadyDoesNothingAndButtonsStandInEveryTree) {
  CPanelBCSetting* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Tabs count from 1 and trees from 0. Each menu holds 5 commands × 4 levels = 20 buttons, even
  // in tree 1, for which the table has no record at all.
  for (int t = 1; t <= 3; ++t) {
    engine::Node* menu = FindByTagPath(panel, {2, 1000, t});
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getChildrenCount(), 20u) << t;
    EXPECT_EQ(menu->isVisible(), t == 1);
  }
  panel->Select(0, 0);
  panel->ShowBCTab(1);  // shown already: the selection stays
  // This node shows whether a selection stands: it survives a call for the current tab and is
  // hidden by a real change of tab.
  EXPECT_TRUE(FindByTagPath(panel, {2, 2000, 2004})->isVisible());
  panel->ShowBCTab(2);
  EXPECT_FALSE(FindByTagPath(panel, {2, 2000, 2004})->isVisible());
  EXPECT_TRUE(FindByTagPath(panel, {2, 1000, 2})->isVisible());
  EXPECT_EQ(panel->FindChild(17), FindByTagPath(panel, {2, 1000, 1, 100}));
}

TEST_F(BattleCommanderTest, TheTabsShowThePointsSpentInEachTree) {
  User().battleCommand.FreePoints = 4;
  User().battleCommand.TreePoints[1] = 7;
  User().battleCommand.TreePoints[2] = 12;
  CPanelBCSetting* panel = Open();
  ASSERT_NE(panel, nullptr);
  // Reads the labels afresh on each call, so the second comparison proves that the answer redrew
  // the count of tree 0.
  const auto spent = [panel] {
    std::vector<std::string> texts;
    for (int t = 1; t <= 3; ++t) texts.push_back(Text(panel, {2, 1000, 1100, t, 1101}));
    return texts;
  };
  EXPECT_EQ(spent(), (std::vector<std::string>{"0", "7", "12"}));
  panel->Select(0, 0);  // 2 points in tree 0
  panel->OnBCLearn(nullptr);
  ASSERT_NE(Popup(), nullptr);
  Popup()->OnOk(nullptr);
  panel->BCActiveComplete(2);
  EXPECT_EQ(spent(), (std::vector<std::string>{"2", "7", "12"}));
}

// Tree 0 as drawn: a row per command (its button, then improvements 1 to 3), every button of
// the data set's 96-point art: with 4 columns, 5 rows and 20 points between them the grid is
// 444 × 560 inside the 500 × 600 menu, so columns stand at x = 28 + 48 + 116·c = 76, 192, 308,
// 424 and rows at y = 560 − 48 − 116·r = 512 … 48, raised by half the 40 points left over:
// 532, 416, 300, 184, 68. Command 0 is learned with improvement 1 (its edge 01, its arrow 01 _s),
// command 1 and improvements 2 and 3 are learnable (edge 02), the rest are not (edge 03); what
// is not learned shows its disabled art.
TEST_F(BattleCommanderTest, TheTreeIsDrawnAsItsGolden) {
  // With 3 free and 2 spent, command 1 (cost 3, needs 2) is just learnable, and so are
  // improvements 2 and 3 at 1 point each. Command 0 shows a BAP of 20 − 5 = 15.
  User().battleCommand.FreePoints = 3;
  User().battleCommand.TreePoints[0] = 2;
  User().battleCommand.Learned[0][0][0] = User().battleCommand.Learned[0][0][1] = true;
  CPanelBCSetting* panel = Open();
  ASSERT_NE(panel, nullptr);
  engine::Node* menu = FindByTagPath(panel, {2, 1000, 1});
  ASSERT_NE(menu, nullptr);
  // Gives the name of the frame on show, or "-" if the node is no sprite or has no frame.
  const auto frame = [](engine::Node* node) -> std::string {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    engine::SpriteFrame* shown = sprite ? sprite->displayFrame() : nullptr;
    return shown ? shown->getName() : "-";
  };
  std::string dump;
  for (int n = 0; n < 5; ++n) {
    for (int l = 0; l < 4; ++l) {
      // A tag joins command and level: command 1 with improvement 2 is 100 · 2 + 2 = 202. Within a
      // button, child 20 is the edge, 30 the BAP label, and 10 to 12 the arrows to improvements 1
      // to 3.
      const int tag = 100 * (n + 1) + l;
      auto* button = dynamic_cast<engine::MenuItemSprite*>(menu->getChildByTag(tag));
      ASSERT_NE(button, nullptr) << tag;
      EXPECT_EQ(button->getZOrder(), l == 0 ? 0 : 3) << tag;  // improvements above the arrows
      char line[200];
      // The substr calls cut the leading path off the frame names, 34 characters for button art
      // and 38 for edges and arrows. If the art moves to a path of another length, these numbers
      // must change with it.
      std::snprintf(line, sizeof line, "%d (%.0f, %.0f) %s %s", tag, button->getPositionX(), button->getPositionY(),
                    frame(button->getNormalImage()).substr(34).c_str(), frame(button->getChildByTag(20)).substr(38).c_str());
      dump += line;
      if (l == 0) {
        auto* bap = dynamic_cast<engine::LabelTTF*>(button->getChildByTag(30));
        dump += std::string(" bap ") + (bap && bap->isVisible() ? bap->getString() : "hidden");
        for (int k = 1; k <= 3; ++k) dump += " " + frame(button->getChildByTag(9 + k)).substr(38);
      }
      dump += "\n";
    }
  }
  EXPECT_EQ(dump,
            "100 (76, 532) 00_00_00_n.png edge_01.png bap 15 arrow_01_s.png arrow_02_n.png arrow_03_n.png\n"
            "101 (192, 532) 00_00_01_n.png edge_01.png\n"
            "102 (308, 532) 00_00_02_d.png edge_02.png\n"
            "103 (424, 532) 00_00_03_d.png edge_02.png\n"
            "200 (76, 416) 00_01_00_d.png edge_02.png bap hidden arrow_01_n.png arrow_02_n.png arrow_03_n.png\n"
            "201 (192, 416) 00_01_01_d.png edge_03.png\n"
            "202 (308, 416) 00_01_02_d.png edge_03.png\n"
            "203 (424, 416) 00_01_03_d.png edge_03.png\n"
            "300 (76, 300) 00_02_00_d.png edge_03.png bap hidden arrow_01_n.png arrow_02_n.png arrow_03_n.png\n"
            "301 (192, 300) 00_02_01_d.png edge_03.png\n"
            "302 (308, 300) 00_02_02_d.png edge_03.png\n"
            "303 (424, 300) 00_02_03_d.png edge_03.png\n"
            "400 (76, 184) 00_03_00_d.png edge_03.png bap hidden arrow_01_n.png arrow_02_n.png arrow_03_n.png\n"
            "401 (192, 184) 00_03_01_d.png edge_03.png\n"
            "402 (308, 184) 00_03_02_d.png edge_03.png\n"
            "403 (424, 184) 00_03_03_d.png edge_03.png\n"
            "500 (76, 68) 00_04_00_d.png edge_03.png bap hidden arrow_01_n.png arrow_02_n.png arrow_03_n.png\n"
            "501 (192, 68) 00_04_01_d.png edge_03.png\n"
            "502 (308, 68) 00_04_02_d.png edge_03.png\n"
            "503 (424, 68) 00_04_03_d.png edge_03.png\n");
}

}  // namespace

namespace {

// The arrangement over commands 0 and 1 of tree 0 learned, command 2 not, at headquarters level 4.
class BattleCommandSlotsTest : public BattleCommanderTest {
 protected:
  // Runs after the base constructor, so the command table is already loaded. Level 4 leaves only
  // slot 0 open; tests that need all four slots raise the level before opening the panel.
  BattleCommandSlotsTest() {
    User().battleCommand.Learned[0][0][0] = User().battleCommand.Learned[0][1][0] = true;
    User().baseCamp.Buildings[0].Level = 4;
  }
  // Hides the base class's Open and passes the deck kind on to the panel as its creation argument.
  // Kinds 0 and 1 select the matching row of the user's slots.
  CPanelBCCollocate* Open(int deckKind) {
    auto* panel = dynamic_cast<CPanelBCCollocate*>(
        CPanelRegistry::Instance().Create(CPanelBCCollocate::kTag, layer, {deckKind}));
    if (panel) layer->addChild(panel, 0, CPanelBCCollocate::kTag);
    return panel;
  }
  // Finds a command's button by tag: tree 0, command 1 is button 101 in container 1001.
  static engine::Node* Command(CPanelBCCollocate* panel, int t, int n) {
    return FindByTagPath(panel, {2, 1000, 1001 + t, 100 * (t + 1) + n});
  }
  static engine::Node* Slot(CPanelBCCollocate* panel, int i) { return FindByTagPath(panel, {2, 1000, 1004, i}); }
  // Writes the four slots of a deck kind as "tree.command", or "-" when unset. It reads the user
  // data and not the panel, so it shows what was really stored.
  static std::vector<std::string> Placed(uint8_t kind) {
    std::vector<std::string> placed;
    for (const _sBattleCommandIndex& e : User().battleCommandSlot.Slots[kind]) {
      placed.push_back(e.IsSet ? std::to_string(e.Tree) + "." + std::to_string(e.Command) : "-");
    }
    return placed;
  }
};

TEST_F(BattleCommandSlotsTest, SlotsOpenWithTheHeadquartersAndALockedOneTellsItsLevel) {
  SetTexts("system", {{11506, "opens at level %d"}});
  CPanelBCCollocate* panel = Open(0);
  ASSERT_NE(panel, nullptr);
  // There are only two deck kinds, so the panel refuses to be created for kind 2.
  EXPECT_EQ(Open(2), nullptr);
  EXPECT_FALSE(panel->IsSlotLocked(0));
  for (uint8_t i = 1; i < 4; ++i) EXPECT_TRUE(panel->IsSlotLocked(i)) << +i;
  auto* unlearned = dynamic_cast<engine::MenuItem*>(Command(panel, 0, 2));
  ASSERT_NE(unlearned, nullptr);
  EXPECT_FALSE(unlearned->isEnabled());
  // A tap on a locked slot opens a notice with the level that slot needs, 5 for slot 1, and places
  // nothing.
  panel->OnSelectSlot(Slot(panel, 1));
  ASSERT_NE(Popup(), nullptr);
  EXPECT_EQ(Text(Popup(), {3, 121}), "opens at level 5");
  EXPECT_EQ(Placed(0), (std::vector<std::string>{"-", "-", "-", "-"}));
}

TEST_F(BattleCommandSlotsTest, CommandsArePlacedReplacedAndKeptApartByDeckKind) {
  User().baseCamp.Buildings[0].Level = 15;
  CPanelBCCollocate* panel = Open(0);
  ASSERT_NE(panel, nullptr);
  // A command, then an empty slot: placed there.
  panel->OnSelectBC(Command(panel, 0, 0));
  panel->OnSelectSlot(Slot(panel, 2));
  EXPECT_EQ(Placed(0), (std::vector<std::string>{"-", "-", "0.0", "-"}));
  EXPECT_TRUE(panel->IsBadgeShown(0, 0));
  // The same command into another slot: nothing changes.
  panel->OnSelectSlot(Slot(panel, 0));
  panel->OnSelectBC(Command(panel, 0, 0));
  EXPECT_EQ(Placed(0), (std::vector<std::string>{"-", "-", "0.0", "-"}));
  // Another command into the occupied slot replaces it; the old one's badge goes.
  panel->OnSelectSlot(Slot(panel, 2));
  panel->OnSelectBC(Command(panel, 0, 1));
  EXPECT_EQ(Placed(0), (std::vector<std::string>{"-", "-", "0.1", "-"}));
  EXPECT_FALSE(panel->IsBadgeShown(0, 0));
  EXPECT_TRUE(panel->IsBadgeShown(0, 1));
  // The selected slot tapped again gives its command up.
  panel->OnSelectSlot(Slot(panel, 2));
  panel->OnSelectSlot(Slot(panel, 2));
  EXPECT_EQ(Placed(0), (std::vector<std::string>{"-", "-", "-", "-"}));
  EXPECT_FALSE(panel->IsBadgeShown(0, 1));
  // The other deck kind keeps its own.
  panel->OnSelectBC(Command(panel, 0, 1));
  panel->OnSelectSlot(Slot(panel, 3));
  panel->OnConfirm(nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelBCCollocate::kTag), nullptr);
  CPanelBCCollocate* versus = Open(1);
  ASSERT_NE(versus, nullptr);
  EXPECT_FALSE(versus->IsBadgeShown(0, 1));
  // Here the slot is chosen before the command; both orders place it. Command 0.0 goes into kind 1
  // while kind 0 keeps 0.1 in slot 3, which outlived the closing of its panel.
  versus->OnSelectSlot(Slot(versus, 0));
  versus->OnSelectBC(Command(versus, 0, 0));
  EXPECT_EQ(Placed(0), (std::vector<std::string>{"-", "-", "-", "0.1"}));
  EXPECT_EQ(Placed(1), (std::vector<std::string>{"0.0", "-", "-", "-"}));
}

TEST_F(BattleCommandSlotsTest, ASlotTheServerFilledOutOfTheTreesCountsAsEmpty) {
  User().baseCamp.Buildings[0].Level = 15;
  // The entry is marked as set, but tree 3 and command 7 lie outside the 3 trees of 5 commands.
  // The panel has to check the range as well as the mark before using them as indexes; the slot
  // then takes 0.1 like an empty one.
  User().battleCommandSlot.Slots[0][1] = {3, 7, 0, 1};
  CPanelBCCollocate* panel = Open(0);
  ASSERT_NE(panel, nullptr);
  panel->OnSelectSlot(Slot(panel, 1));
  EXPECT_FALSE(FindByTagPath(panel, {2, 2000, 2100})->isVisible());  // no command to describe
  panel->OnSelectBC(Command(panel, 0, 1));
  EXPECT_EQ(Placed(0), (std::vector<std::string>{"-", "0.1", "-", "-"}));
}

}  // namespace
