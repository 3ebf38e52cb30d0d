/*
 * Shows one clan record in detail, filled once and then switched between two groups.
 * Initialisation loads the layout, copies the record into clan_ and lets InitClanInfo fill the
 * clan row, the notice and the six level numbers from that copy. Both groups are filled at the
 * start, so a tab tap just stores the button's tag in tab_, marks the tab and toggles which group
 * is visible.
 */
#include "panels/clan/PanelClanInfo.h"

#include <string>

#include "data/Singleton.h"
#include "engine/LabelAtlas.h"
#include "engine/MenuItem.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/UserInfoMgr.h"
#include "ui/rows/ClanMenuItem.h"

namespace {

// A strip of glyph cells that SetClanBenefit cuts at 26 by 34, the first cell being '0'.
constexpr const char* kNumberFont = "ui/image/common/font/number/image_common_font_number_clan.png";
// The building levels 1..6, two to a line.
constexpr engine::Vec2 kLevelPlaces[6] = {{227, 120}, {461, 120}, {227, 70}, {461, 70}, {227, 20}, {461, 20}};

}  // namespace

CPanelClanInfo* CPanelClanInfo::create(CSceneBase* scene, const _sClanMainInfo& clan) {
  auto* panel = new CPanelClanInfo;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, clan));
}

bool CPanelClanInfo::initWithSceneBase(CSceneBase* scene, const _sClanMainInfo& clan) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  // The copy has to be in place before InitClanInfo, which reads clan_ and not the argument.
  clan_ = clan;
  InitClanInfo();
  return true;
}

void CPanelClanInfo::HandlerRegisterStep() {
  RegisterHandler(eClose, engine::menuSelector(&CPanelClanInfo::OnClose));
  RegisterHandler(eConfirm, engine::menuSelector(&CPanelClanInfo::OnConfirm));
  RegisterHandler(eTab, engine::menuSelector(&CPanelClanInfo::OnSelectedTab));
}

void CPanelClanInfo::InitClanInfo() {
  CMacro::SelectTapItem(FindByTagPath(this, {eContent, eTabs}), tab_);
  if (engine::Node* group = FindByTagPath(this, {eContent, eClanGroup})) {
    engine::Node* place = group->getChildByTag(eRowPlace);
    const uint32_t ranked = singleton<CUserInfoMgr>::InstancePtr()->rankedClanCount;
    if (CClanMenuItem* row = place ? CClanMenuItem::create(clan_, ranked, nullptr, nullptr) : nullptr) {
      // The row joins the same parent as its placeholder, so the placeholder's position can be
      // used unconverted.
      row->setPosition(place->getPosition());
      group->addChild(row);
    }
  }
  SetLabelAt(this, {eContent, eClanGroup, eNoticeBox, eNotice}, clan_.Basic.Notice);
  if (engine::Node* holder = FindByTagPath(this, {eContent, eBenefitGroup, eLevelBox, eLevels})) SetClanBenefit(holder);
  SetInfoView();
}

void CPanelClanInfo::SetClanBenefit(engine::Node* holder) {
  for (int building = 0; building < 6; ++building) {
    engine::LabelAtlas* level = engine::LabelAtlas::create("0", kNumberFont, 26, 34, '0');
    if (level == nullptr) continue;
    // Anchored at the right edge, so a longer number grows to the left: 9 and 10 end at the same
    // x.
    level->setAnchorPoint({1, 0.5f});
    level->setString(std::to_string(clan_.BuildingLevels[building]));
    level->setPosition(kLevelPlaces[building]);
    holder->addChild(level);
  }
}

void CPanelClanInfo::OnSelectedTab(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  if (button == nullptr) return;
  tab_ = static_cast<uint8_t>(button->getTag());
  CMacro::SelectTapItem(FindByTagPath(this, {eContent, eTabs}), tab_);
  SetInfoView();
}

void CPanelClanInfo::SetInfoView() {
  // Without this return, a tag other than 1 or 2 would hide both groups and leave the panel empty.
  if (tab_ != eClanTab && tab_ != eBenefitTab) return;
  if (engine::Node* group = FindByTagPath(this, {eContent, eClanGroup})) group->setVisible(tab_ == eClanTab);
  if (engine::Node* group = FindByTagPath(this, {eContent, eBenefitGroup})) group->setVisible(tab_ == eBenefitTab);
}
