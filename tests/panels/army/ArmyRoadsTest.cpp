/*
 * Drives the ways into the army panels: the function buttons of the building information and the
 * main unit button of the player information. Each case puts a fresh building information on the
 * fixture's layer, sends it one control number and looks up the result by tag and then by concrete
 * class. The layouts are written and the user's buildings and tutorial state are set in the
 * fixture's constructor, before a panel is created.
 */
#include <gtest/gtest.h>

#include "devserver/BaseCampMenuLayouts.h"
#include "panels/army/PanelEnhance.h"
#include "panels/army/PanelLimitRaise.h"
#include "panels/army/PanelMainUnitChange.h"
#include "panels/army/PanelMuseum.h"
#include "panels/army/PanelUnitSell.h"
#include "panels/basecamp/PanelBuildingInformation.h"
#include "panels/basecamp/PanelPlayerInfo.h"
#include "UnitPickFixture.h"

namespace {

using army_test::UnitPickFixture;

class ArmyRoadsTest : public UnitPickFixture {
 protected:
  ArmyRoadsTest() {
    test_support::writeBuildingInfoLayout(dir);
    test_support::writeUnitFeedLayouts(dir);
    test_support::writeUnitBookLayouts(dir);
    User().baseCamp.Buildings[0].Level = 2;  // the headquarters
    User().tutorial.States[1] = 255;         // the barracks tutorial done
  }
};

TEST_F(ArmyRoadsTest, TheBuildingButtonsAndThePlayerInformationOpenTheArmyPanels) {
  struct Case {
    int control;
    int tag;
    // A lambda without captures converts to this plain pointer, so each row carries its own class
    // check next to its tag.
    bool (*made)(engine::Node*);
  };
  const Case cases[] = {
      {12, IPanelUnitSell::kTag, [](engine::Node* n) { return dynamic_cast<CPanelUnitSell*>(n) != nullptr; }},
      {13, IPanelEnhance::kTag, [](engine::Node* n) { return dynamic_cast<CPanelEnhance*>(n) != nullptr; }},
      {21, IPanelLimitRaise::kTag, [](engine::Node* n) { return dynamic_cast<CPanelLimitRaise*>(n) != nullptr; }},
      {22, IPanelMuseum::kTag, [](engine::Node* n) { return dynamic_cast<CPanelMuseum*>(n) != nullptr; }},
  };
  for (const Case& c : cases) {
    auto* info = dynamic_cast<CPanelBuildingInformation*>(
        CPanelRegistry::Instance().Create(CPanelBuildingInformation::kTag, layer));
    ASSERT_NE(info, nullptr);
    const _sBuildingBasicData* row = singleton<CDataFileMgr>::InstancePtr()->GetBuildingData(1);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(info->SetBuilding(1, User().baseCamp.Buildings[1], *row));
    layer->addChild(info, 1, CPanelBuildingInformation::kTag);
    info->OpenFunction(c.control);
    engine::Node* opened = layer->getChildByTag(c.tag);
    EXPECT_TRUE(opened && c.made(opened)) << c.control;
    if (opened) opened->removeFromParent();
    // The information may already have left the layer when its button opened the other panel, so
    // it is looked up again by tag instead of through info. Clearing both keeps the next case from
    // finding an old node.
    if (engine::Node* left = layer->getChildByTag(CPanelBuildingInformation::kTag)) left->removeFromParent();
  }
  // The player information's main unit button: this change panel in its place.
  auto* player = dynamic_cast<CPanelPlayerInfo*>(OpenRegisteredPanel(layer, CPanelPlayerInfo::kTag));
  ASSERT_NE(player, nullptr);
  player->OnMainUnitChange(nullptr);
  EXPECT_NE(dynamic_cast<CPanelMainUnitChange*>(layer->getChildByTag(IPanelMainUnitChange::kTag)), nullptr);
  // The layer is asked by tag because the player pointer may dangle once the panel has been
  // replaced.
  EXPECT_EQ(layer->getChildByTag(CPanelPlayerInfo::kTag), nullptr);
}

}  // namespace
