/*
 * Shows what a VP conversion yielded, or explains what each kind of VP can yield, using the supply
 * depot's table for both. The table is indexed by VP type: 0 to 3 are unit resources, 4 building
 * resources, 5 credit and 6 units. OpenConvertResult stores a handler and fills page 1, while the
 * help methods share ShowHelp for the page and title and then add their amounts. The help methods
 * leave the stored handler alone, so a popup that has shown no result has none.
 */
#include "panels/basecamp/PanelPopupVpConvert.h"

#include <cstdio>
#include <iterator>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/BuildingRecords.h"
#include "engine/EngineLog.h"
#include "engine/Sprite.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "platform/Macro.h"

namespace {

constexpr int kResultTitle = 12342, kHelpTitle = 12343, kAmountText = 12302, kGradeText = 12324;  // UI texts
constexpr int kUnitResources = 12334, kBuildingResources = 12339, kCredit = 12340, kUnits = 12341;
constexpr int kTitle = 100, kAmount = 200, kGrade = 210;

// May be null, so the result page tests it directly and the help pages rely on the test in
// ShowHelp.
const _sSupplyDepotData* Depot() {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetBuildingSupplyDepotData();
}

// Types 0 to 3 share one name. Anything above 5 falls to the units' name, which is why the caller
// lets no type above 6 through.
int NameText(uint8_t type) {
  if (type < 4) return kUnitResources;
  return type == 4 ? kBuildingResources : type == 5 ? kCredit : kUnits;
}

// The icon of what a VP type's reward slot grants; empty when unknown.
std::string ResultFrame(uint8_t type, uint16_t grant) {
  char frame[64];
  switch (type) {
    case 4:
      if (grant == 1) return "image_common_icon_icon_construct.png";
      if (grant == 2) return "image_common_icon_icon_engineer.png";
      return {};
    case 5: return "image_common_icon_icon_credit.png";
    case 6: return "image_common_icon_icon_trainer.png";
    default:
      // Frames are numbered from 0 and grants from 1: type 2 with grant 3 gives "..._2_2.png".
      // Grant 0 has to leave first, because 0 - 1u would wrap to a huge number.
      if (grant == 0) return {};
      std::snprintf(frame, sizeof frame, "image_common_icon_icon_unit_res_%u_%u.png", unsigned(type), grant - 1u);
      return frame;
  }
}

}  // namespace

CPanelPopup_VpConvert* CPanelPopup_VpConvert::create(CSceneBase* scene) {
  auto* panel = new CPanelPopup_VpConvert;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelPopup_VpConvert::initWithSceneBase(CSceneBase* scene) {
  return InitWithLayout(scene, kLayout);
}

void CPanelPopup_VpConvert::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopup_VpConvert::OnOk));
  RegisterHandler(2, engine::menuSelector(&CPanelPopup_VpConvert::OnCancel));
}

void CPanelPopup_VpConvert::OpenConvertResult(uint8_t type, uint32_t gained, uint32_t slot, unsigned long id,
                                              ICallBackHandler* handler) {
  handler_ = handler;
  callbackId_ = id;
  page_ = 1;
  CMacro::SelectComboItem(this, page_);
  const _sSupplyDepotData* depot = Depot();
  engine::Node* page = getChildByTag(page_);
  // The page is already switched and the handler stored at this point, so the popup can still be
  // answered when nothing is filled in. The limit on the type also protects the table index
  // further down.
  if (depot == nullptr || page == nullptr || type > 6) return;
  const std::string name = UiText(NameText(type));
  SetLabelAt(page, {kTitle}, FormatUiText(kResultTitle, {name}));
  SetLabelAt(page, {kAmount}, std::to_string(gained));
  // Every entry has an outputs array of the same size, so the first one gives the limit for all.
  // The test follows the title and the amount, which therefore show even for a bad slot.
  if (slot >= std::size(depot->vpConversions[0].outputs)) {
    engine::engineLog("CPanelPopup_VpConvert: reward slot %u out of range", slot);
    return;
  }
  const std::string frame = ResultFrame(type, depot->vpConversions[type].outputs[slot].grant);
  if (engine::Sprite* icon = frame.empty() ? nullptr : engine::Sprite::createWithSpriteFrameName(frame)) {
    // Removing the icon under this tag first keeps results shown one after another from stacking
    // their icons.
    page->removeChildByTag(kIconTag);
    icon->setPosition(page->getContentSize().width * 0.5f, page->getContentSize().height * 0.53f);
    page->addChild(icon, 0, kIconTag);
  }
}

// Returns the page only when both it and the depot's table exist. The help methods need just this
// one null check before they read Depot() again.
engine::Node* CPanelPopup_VpConvert::ShowHelp(int page, int nameText) {
  page_ = page;
  CMacro::SelectComboItem(this, page_);
  engine::Node* node = getChildByTag(page_);
  const std::string name = UiText(nameText);
  SetLabelAt(node, {kTitle}, FormatUiText(kHelpTitle, {name}));
  return Depot() ? node : nullptr;
}

void CPanelPopup_VpConvert::OpenUnitResourceHelp() {
  engine::Node* page = ShowHelp(2, kUnitResources);
  if (page == nullptr) return;
  const _sSupplyOutput* slots = Depot()->vpConversions[0].outputs;
  for (int i = 0; i < 5; ++i) {
    // The grade shown runs against the grant: grant 1 reads as grade 5 and grant 5 as grade 1. The
    // figures come from type 0 and stand for all the unit resources.
    SetLabelAt(page, {kGrade + i}, FormatUiText(kGradeText, {6 - int{slots[i].grant}}));
    SetLabelAt(page, {kAmount + i}, FormatUiText(kAmountText, {slots[i].amount}));
  }
}

// Reads entry 4 of the table, whose first two slots fill labels 200 and 201.
void CPanelPopup_VpConvert::OpenBuildingResourceHelp() {
  engine::Node* page = ShowHelp(3, kBuildingResources);
  if (page == nullptr) return;
  const _sSupplyOutput* slots = Depot()->vpConversions[4].outputs;
  for (int i = 0; i < 2; ++i) SetLabelAt(page, {kAmount + i}, FormatUiText(kAmountText, {slots[i].amount}));
}

void CPanelPopup_VpConvert::OpenCreditHelp() {
  engine::Node* page = ShowHelp(4, kCredit);
  // The credit is written as a bare number, unlike the other help pages, which put theirs into the
  // amount text.
  if (page) SetLabelAt(page, {kAmount}, std::to_string(Depot()->vpConversions[5].outputs[0].amount));
}

void CPanelPopup_VpConvert::OpenUnitEnhanceMaterialHelp() {
  engine::Node* page = ShowHelp(5, kUnits);
  if (page) SetLabelAt(page, {kAmount}, FormatUiText(kAmountText, {Depot()->vpConversions[6].outputs[0].amount}));
}

void CPanelPopup_VpConvert::OnOk(engine::Ref*) {
  if (!isVisible()) return;
  result_ = 1;
  CloseAndReport(handler_, callbackId_, &result_);
}

// The visibility test sits here and not in keyBackClicked, so the back key reports 2 without it.
void CPanelPopup_VpConvert::OnCancel(engine::Ref*) {
  if (isVisible()) keyBackClicked();
}

void CPanelPopup_VpConvert::keyBackClicked() {
  result_ = 2;
  CloseAndReport(handler_, callbackId_, &result_);
}
