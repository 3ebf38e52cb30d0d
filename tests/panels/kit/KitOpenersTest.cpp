#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/BaseCampPanels.h"
#include "app/BaseCampScene.h"
#include "data/CallBackHandler.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "panels/kit/KitPopups.h"
#include "platform/PanelRegistry.h"
#include "platform/popups/PanelPopup.h"
#include "support/panels/PanelFixture.h"
#include "support/panels/ShopStandIn.h"
#include "support/panels/StackLayer.h"

namespace {

using test_support::PanelFixture;
using test_support::ShopStandIn;

constexpr int kShopTag = 400019;
constexpr int kOtherTag = 400013;  // a panel of the stack that an opening in place closes

// Keeps each answer as its id and the int behind the data pointer, or -1 when the pointer is null.
// The cast holds only for senders that pass the address of an int.
class Answers : public ICallBackHandler {
 public:
  void CallbackMethod(unsigned long id, void* data) override {
    log.emplace_back(id, data ? *static_cast<int*>(data) : -1);
  }
  std::vector<std::pair<unsigned long, int>> log;
};

class KitOpenersTest : public PanelFixture {
 protected:
  KitOpenersTest() {
    test_support::writeBottomMenuLayout(dir);
    CPanelRegistry::Instance().Register(kShopTag, [this](CSceneBase* scene) -> CPanelBase* {
      // Only the shop's factory counts, so a total of 1 after two openings shows that the second
      // one reused the panel.
      ++shopsMade;
      return ShopStandIn::create(scene);
    });
    CPanelRegistry::Instance().Register(kOtherTag, [](CSceneBase* scene) -> CPanelBase* {
      return ShopStandIn::create(scene);
    });
  }

  // Null when no child has the tag or the child is not a bottom menu, so the tests assert on it
  // before using it.
  static IPanelBottomMenu* Bottom(CBaseCampScene* camp) {
    return dynamic_cast<IPanelBottomMenu*>(camp->getChildByTag(IPanelBottomMenu::kTag));
  }

  int shopsMade = 0;
};

TEST_F(KitOpenersTest, AClosedShopOpensInPlaceOfThePanelsOnTheCategory) {
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(camp, nullptr);
  ASSERT_NE(Bottom(camp), nullptr);
  // Puts a panel in place for the shop to close, and the button is seen to be off first, so that
  // finding it on later is the work of OpenShopAt.
  ASSERT_NE(OpenInPlaceOfPanels(camp, kOtherTag), nullptr);
  EXPECT_EQ(camp->OpenPanelCount(), 1u);
  EXPECT_FALSE(Bottom(camp)->GetBattleBtnState());

  IPanelShopCategory* shop = OpenShopAt(camp, 2, eBattleButton::On);
  ASSERT_NE(shop, nullptr);
  auto* made = dynamic_cast<ShopStandIn*>(camp->getChildByTag(kShopTag));
  ASSERT_EQ(made, shop);
  EXPECT_EQ(made->categories, std::vector<int>{2});
  EXPECT_EQ(camp->getChildByTag(kOtherTag), nullptr) << "the open panels closed";
  EXPECT_TRUE(Bottom(camp)->GetBattleBtnState());

  // Open: turned where it stands; nothing made, closed or switched.
  EXPECT_EQ(OpenShopAt(camp, 1, eBattleButton::Off), shop);
  EXPECT_EQ(made->categories, (std::vector<int>{2, 1}));
  EXPECT_EQ(shopsMade, 1);
  EXPECT_EQ(camp->getChildByTag(kShopTag), made);
  EXPECT_TRUE(Bottom(camp)->GetBattleBtnState());

  // The switch alone, both ways.
  SetBattleButton(camp, false);
  EXPECT_FALSE(Bottom(camp)->GetBattleBtnState());
  SetBattleButton(camp, true);
  EXPECT_TRUE(Bottom(camp)->GetBattleBtnState());
  // A null camp must be accepted; returning without a crash is the whole check.
  SetBattleButton(nullptr, false);
}

TEST_F(KitOpenersTest, AShopThatCannotBeMadeOrAnotherNodeAtItsTagChangesNothing) {
  const RunningBaseCamp running;
  CBaseCampScene* camp = running.camp;
  ASSERT_NE(camp, nullptr);
  ASSERT_NE(Bottom(camp), nullptr);
  ASSERT_NE(OpenInPlaceOfPanels(camp, kOtherTag), nullptr);

  // With an empty factory the shop cannot be made, and the other panel must survive the attempt.
  // Closing the open panels before knowing that the shop can be made would break this.
  CPanelRegistry::Instance().Register(kShopTag, nullptr);  // the shop's family not built
  EXPECT_EQ(OpenShopAt(camp, 1, eBattleButton::On), nullptr);
  EXPECT_NE(camp->getChildByTag(kOtherTag), nullptr) << "nothing closed";
  EXPECT_FALSE(Bottom(camp)->GetBattleBtnState()) << "the button as it was";

  // A plain node that holds the shop's tag but is no shop. It must be neither returned as one nor
  // replaced.
  engine::Node* squatter = engine::Node::create();
  camp->addChild(squatter, 0, kShopTag);
  // The factory works again, so the node at the tag is the only thing left to stop the opening.
  CPanelRegistry::Instance().Register(kShopTag, [](CSceneBase* scene) -> CPanelBase* {
    return ShopStandIn::create(scene);
  });
  EXPECT_EQ(OpenShopAt(camp, 1, eBattleButton::On), nullptr);
  EXPECT_EQ(camp->getChildByTag(kShopTag), squatter);
  EXPECT_NE(camp->getChildByTag(kOtherTag), nullptr);
  EXPECT_EQ(OpenShopAt(nullptr, 1, eBattleButton::On), nullptr);
}

TEST_F(KitOpenersTest, TheGoldShortagePopupShowsItsTextsAndAnswersItsOpener) {
  SetTexts("ui", {{105, "Gold"}});
  SetTexts("system", {{3302, "Not enough gold"}});
  Answers answers;
  // Without a parent there is no popup, and the log checked at the end shows that no answer was
  // sent for it either.
  EXPECT_EQ(OpenGoldShortage(nullptr, 6, &answers), nullptr);
  CPanelPopup* popup = OpenGoldShortage(layer, 6, &answers);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(layer->getChildByTag(CPanelPopup::kTag), popup);
  engine::Node* style = popup->getChildByTag(CPanelPopup::ePopupStyle_GoldShortage);
  ASSERT_NE(style, nullptr);
  EXPECT_TRUE(style->isVisible());
  EXPECT_EQ(Text(style, {102}), "Gold");
  EXPECT_EQ(PopupText(), "Not enough gold");
  // Called directly in place of a tap. The opener gets back the id 6 it passed in, with the value
  // 1, and the popup leaves the layer; it is then looked up by tag and not through the old
  // pointer.
  popup->onOk(nullptr);
  EXPECT_EQ(answers.log, (std::vector<std::pair<unsigned long, int>>{{6, 1}}));
  EXPECT_EQ(layer->getChildByTag(CPanelPopup::kTag), nullptr);
}

}  // namespace
