/*
 * Drives one popup that serves as a message box, a converter of one resource grade into the next,
 * a veteran point exchange and a list of received supplies. An Open method first picks the style
 * with SetPopupPanel, since the later label and button lookups go through styleNode_, then stores
 * the handler and callback id. In both conversion styles the buttons and the edit box change
 * count_, and UpdateConvertResCost or UpdateConvertVP turns it into costs, the OK state and the
 * excess mark. OnOk then opens the limit popup or reports count_; OnCancel reports 0.
 */
#include "panels/basecamp/PanelSupplyDepotPopup.h"

#include <cstdio>
#include <iterator>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/BuildingRecords.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/PanelPopupVpConvert.h"
#include "panels/basecamp/PanelSupplyDepotConvert.h"
#include "panels/basecamp/SupplyConversionRules.h"
#include "panels/kit/KitNumbers.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "platform/popups/PanelPopupRewardResource.h"
#include "state/Macro.h"
#include "state/ServerClock.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kReceivedTitle = 12314, kConvertTitle = 12312;  // UI texts
constexpr int kTitle = 100, kText = 200, kMenu = 300, kOk = 301;
constexpr int kIcon = 4001, kCover = 4006, kAmount = 4011;
constexpr int kSourceIcon = 3001, kTargetIcon = 3003, kUnitCost = 3004, kCreditCost = 3005, kResourceBox = 3006;
constexpr int kVpCost = 1001, kGoldCost = 1002, kVpBox = 1003, kKinds = 210;
constexpr uint32_t kVpLimit = 59999;  // the typed VP count's product limit, one below the cap
// Compared with "greater than", so a holding of 59999 still passes and 60000 counts as full.
constexpr uint32_t kHeldLimit = 59999;
constexpr uint64_t kCreditLimit = supply_rules::kCreditCap - 1;
const engine::Color3B kRed{239, 19, 19};
const engine::Color3B kWhite{255, 255, 255};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const _sSupplyDepotData* Depot() {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetBuildingSupplyDepotData();
}
uint32_t Held(_sUserResourceInfo::Index index) { return User().resource.Amounts[index]; }
uint32_t BuildingHeld(int kind) { return Held(kind == 0 ? _sUserResourceInfo::kConstructionMaterial : _sUserResourceInfo::kEngineers); }
// No range check here: callers must keep category within 0 to 3 and kind within 0 to 4.
uint16_t UnitHeld(int category, int kind) { return User().unitUpgradeResource.Counts[category][kind]; }

std::string UnitResourceFrame(unsigned category, unsigned kind) {
  // The fixed text takes 37 characters and two unsigned numbers at most 20, so 64 bytes hold any
  // result. Category 2 and kind 3 end in "_2_3.png".
  char frame[64];
  std::snprintf(frame, sizeof frame, "image_common_icon_icon_unit_res_%u_%u.png", category, kind);
  return frame;
}

// A cost label: the amount, red when the player holds less.
void ShowCost(engine::Node* style, int tag, uint64_t cost, uint64_t held) {
  SetLabelAt(style, {tag}, std::to_string(cost), held < cost ? kRed : kWhite);
}

}  // namespace

CPanelSupplyDepotPopup* CPanelSupplyDepotPopup::create(CSceneBase* scene) {
  auto* panel = new CPanelSupplyDepotPopup;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelSupplyDepotPopup::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  return true;
}

void CPanelSupplyDepotPopup::HandlerRegisterStep() {
  using P = CPanelSupplyDepotPopup;
  RegisterHandler(1, engine::menuSelector(&P::OnOk));
  RegisterHandler(2, engine::menuSelector(&P::OnCancel));
  RegisterHandler(3, engine::menuSelector(&P::OnDecreaseResCount));
  RegisterHandler(4, engine::menuSelector(&P::OnIncreaseResCount));
  RegisterHandler(5, engine::menuSelector(&P::OnVPConvert));
  RegisterHandler(6, engine::menuSelector(&P::OnVPConvertHelp));
}

engine::Node* CPanelSupplyDepotPopup::FindChild(int id) {
  if (id != 76) return nullptr;
  engine::Node* menu = FindByTagPath(this, {eResourceConvert, kMenu});
  if (menu == nullptr || menu->getChildren().size() < 2) return nullptr;
  // Taken by position, not by tag, so the order of the menu's children in the layout matters.
  return menu->getChildren()[1];
}

void CPanelSupplyDepotPopup::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

// Clears styleNode_ first, so a missing child leaves it null and style_ at 0 instead of keeping
// the previous style. The other styles are hidden even then. The Open methods stop on false before
// they store the handler.
bool CPanelSupplyDepotPopup::SetPopupPanel(uint8_t style) {
  styleNode_ = nullptr;
  for (int tag = 1; tag <= 7; ++tag) {
    engine::Node* node = getChildByTag(tag);
    if (node == nullptr) continue;
    node->setVisible(tag == style);
    if (tag == style) styleNode_ = node;
  }
  style_ = styleNode_ ? style : 0;
  return styleNode_ != nullptr;
}

void CPanelSupplyDepotPopup::RegistEditBox(int tag) {
  EditBoxStyle style;
  style.placeholderColor = engine::kWhite;
  // Shows the current count_, so a popup opened afresh offers 1.
  style.placeholder = std::to_string(count_);
  style.inputMode = engine::EditBoxInputMode::Numeric;
  box_ = SetUpEditBox(styleNode_, {tag}, style, this);
  // Rebuilt here because the node to raise is known only once SetPopupPanel has chosen the style;
  // editing raises it and editBoxReturn lowers it.
  raise_ = CEditBoxRaise(styleNode_, 160, 0);
}

void CPanelSupplyDepotPopup::EnableOk(bool enable) {
  if (auto* ok = FindAs<engine::MenuItem>(styleNode_, {kMenu, kOk})) ok->setEnabled(enable);
}

void CPanelSupplyDepotPopup::ShowCount() {
  // box_ is set only by the two conversion styles, so it can be null.
  if (box_) box_->setText(std::to_string(count_));
}

void CPanelSupplyDepotPopup::OpenSupplyDepotPopup(uint8_t style, const std::string& title, std::string text,
                                                  unsigned long id, ICallBackHandler* handler) {
  if (style != eMessage && style != eMessageCancel) return;
  if (!SetPopupPanel(style)) return;
  handler_ = handler;
  callbackId_ = id;
  SetLabelAt(styleNode_, {kTitle}, title);
  // Corrects the text in place, which is why the parameter is taken by value.
  CMacro::XmlStringSymbolCorrect(text);
  SetLabelAt(styleNode_, {kText}, text);
}

uint32_t CPanelSupplyDepotPopup::UnitCost() const {
  const _sSupplyDepotData* depot = Depot();
  // kind_ is the table index: 0 to 3 for the unit resource grades and 4 for the building
  // resources. It must be set before any cost is asked for.
  return depot ? depot->resourceConversions[kind_].unitsConsumed : 0;
}
uint32_t CPanelSupplyDepotPopup::CreditCost() const {
  const _sSupplyDepotData* depot = Depot();
  return depot ? depot->resourceConversions[kind_].credits : 0;
}
uint32_t CPanelSupplyDepotPopup::HeldSource() const {
  return kind_ == kBuildingKind ? BuildingHeld(0) : UnitHeld(category_, kind_);
}

// Shared by the unit and building conversions. category_ and kind_ must be stored before
// UpdateConvertResCost, which reads the price, the holding and the target through them.
void CPanelSupplyDepotPopup::OpenConversion(unsigned long id, ICallBackHandler* handler, uint8_t category,
                                            uint8_t kind) {
  if (!SetPopupPanel(eResourceConvert)) return;
  handler_ = handler;
  callbackId_ = id;
  category_ = category;
  kind_ = kind;
  RegistEditBox(kResourceBox);
  SetLabelAt(styleNode_, {kTitle}, UiText(kConvertTitle));
  if (kind == kBuildingKind) {
    SetFrameAt(styleNode_, {kTargetIcon}, "image_common_icon_icon_engineer.png");
    SetFrameAt(styleNode_, {kSourceIcon}, "image_common_icon_icon_construct.png");
  } else {
    // The target is one grade above the source: kind 1 shows grade 2 here and grade 1 as the
    // source icon.
    SetFrameAt(styleNode_, {kTargetIcon}, UnitResourceFrame(category, kind + 1u));
    SetFrameAt(styleNode_, {kSourceIcon}, UnitResourceFrame(category, kind));
  }
  UpdateConvertResCost();
}

void CPanelSupplyDepotPopup::OpenConvertResPopup(unsigned long id, ICallBackHandler* handler, uint8_t category,
                                                 uint8_t kind) {
  // Kind 4 has to be refused: it has no grade above it, and OpenConversion would take it for the
  // building conversion.
  if (category >= 4 || kind >= kBuildingKind) return;
  OpenConversion(id, handler, category, kind);
}

void CPanelSupplyDepotPopup::OpenConvertBuildingResPopup(unsigned long id, ICallBackHandler* handler) {
  OpenConversion(id, handler, 0, kBuildingKind);
}

void CPanelSupplyDepotPopup::UpdateConvertResCost() {
  // Widened to 64 bits before multiplying, as a 16-bit count times a 32-bit price can pass 32
  // bits: 65535 * 100000 is 6553500000. At 20 units each, a count of 3 costs 60.
  const uint64_t units = uint64_t{count_} * UnitCost(), credit = uint64_t{count_} * CreditCost();
  const uint32_t held = HeldSource(), heldCredit = Held(_sUserResourceInfo::kCredit);
  ShowCost(styleNode_, kUnitCost, units, held);
  ShowCost(styleNode_, kCreditCost, credit, heldCredit);
  ShowCount();
  // Holding exactly the cost is enough. The excess mark does not disable OK; OnOk handles it by
  // opening the limit popup.
  EnableOk(held >= units && heldCredit >= credit);
  if (kind_ == kBuildingKind) {
    CheckExcessRescource(kExcessBuilding, 1);
  } else {
    // The cap applies to what is gained, so the next grade is checked: converting category 2, kind
    // 1 looks at kind 2 of category 2.
    CheckExcessRescource(category_, kind_ + 1);
  }
}

void CPanelSupplyDepotPopup::CheckExcessRescource(int32_t category, int32_t kind) {
  excessCategory_ = category;
  excessKind_ = kind;
  const uint32_t held = category < 0 ? BuildingHeld(1) : UnitHeld(category, kind);
  // Each count yields one unit of the target, hence the amount of 1. Category and kind are stored
  // even without an excess, so they mean something only while excess_ is true.
  excess_ = supply_rules::Exceeds(held, count_, 1, supply_rules::kResourceCap);
}

void CPanelSupplyDepotPopup::OpenConvertVPPopup(unsigned long id, ICallBackHandler* handler) {
  if (!SetPopupPanel(eVpConvert)) return;
  handler_ = handler;
  callbackId_ = id;
  vpKind_ = 0;
  RegistEditBox(kVpBox);
  // RegistEditBox put the count there, but no kind is chosen yet, so there is nothing to count.
  if (box_) box_->setPlaceHolder("");
  // Stays off until OnVPConvert picks a kind and UpdateConvertVP finds both costs covered.
  EnableOk(false);
  SetLabelAt(styleNode_, {kVpCost}, "");
  SetLabelAt(styleNode_, {kGoldCost}, "");
  CUserInfoMgr& user = User();
  const auto disable = [&](int button) {
    if (auto* item = FindAs<engine::MenuItem>(styleNode_, {kKinds, button})) item->setEnabled(false);
  };
  for (int c = 0; c < 4; ++c) {
    for (int k = 0; k < 5; ++k) {
      // Kinds 1 to 4 pay out over all five grades of one category, so a single full grade blocks
      // the whole button: 60000 of category 2, grade 4 disables button 3.
      if (UnitHeld(c, k) > kHeldLimit) disable(c + 1);
    }
  }
  // Kind 5 grants both building resources, kind 6 the credit, kind 7 units.
  if (BuildingHeld(0) > kHeldLimit || BuildingHeld(1) > kHeldLimit) disable(5);
  if (Held(_sUserResourceInfo::kCredit) > kCreditLimit) disable(6);
  if (user.basic.Profile.UnitCount >= user.GetNumofUnitSlot()) disable(7);
  // A reference, so the new reset time below is written back to the user info and the counts are
  // cleared once per period, not at each opening.
  int64_t& reset = user.vpConversionResetTime;
  const int64_t now = ServerNow();
  if (now >= reset) {
    reset = supply_rules::NextDailyReset(reset, now);
    // Index 0 belongs to kind 6 and index 1 to kind 7, the two kinds with a daily maximum.
    user.vpConversionCounts[0] = user.vpConversionCounts[1] = 0;
  }
  if (const _sSupplyDepotData* depot = Depot()) {
    // Index 6 is kind 7, whose first output names the unit granted; 0 means there is no art to
    // request.
    const uint16_t unit = depot->vpConversions[6].outputs[0].grant;
    if (unit != 0) art_.Request({&unit, 1});
  }
}

void CPanelSupplyDepotPopup::OnVPConvert(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  const _sSupplyDepotData* depot = Depot();
  if (node == nullptr || node->getTag() < 1 || node->getTag() > 7 || depot == nullptr) return;
  const uint8_t kind = static_cast<uint8_t>(node->getTag());
  // Tapping the chosen kind again clears the choice: with kind 3 chosen, button 3 gives 0 and
  // button 5 gives 5.
  vpKind_ = kind == vpKind_ ? 0 : kind;
  for (int button = 1; button <= 7; ++button) {
    if (auto* item = FindAs<engine::MenuItem>(styleNode_, {kKinds, button})) {
      // Sets all seven buttons on each tap, so at most the chosen one stays highlighted.
      button == vpKind_ ? item->selected() : item->unselected();
    }
  }
  // Each kind has its own price and daily maximum, so a count picked for the previous kind is not
  // carried over.
  count_ = 1;
  UpdateConvertVP();
}

void CPanelSupplyDepotPopup::UpdateConvertVP() {
  const _sSupplyDepotData* depot = Depot();
  if (vpKind_ == 0 || depot == nullptr) {
    SetLabelAt(styleNode_, {kVpCost}, "");
    SetLabelAt(styleNode_, {kGoldCost}, "");
    if (box_) box_->setText("");
    EnableOk(false);
    // Without a kind there is nothing to exceed; an old mark would otherwise survive the cleared
    // choice.
    excess_ = false;
    return;
  }
  const _sSupplyVpConversion& conversion = depot->vpConversions[vpKind_ - 1];
  const uint64_t vp = uint64_t{count_} * conversion.vp, gold = uint64_t{count_} * conversion.gold;
  const uint32_t heldVp = Held(_sUserResourceInfo::kVeteranPoints), heldGold = Held(_sUserResourceInfo::kGold);
  ShowCost(styleNode_, kVpCost, vp, heldVp);
  ShowCost(styleNode_, kGoldCost, gold, heldGold);
  ShowCount();
  EnableOk(heldVp >= vp && heldGold >= gold);
  // Comes after the cost display but does not affect it: the mark decides what OnOk does, not
  // whether OK is enabled.
  CheckVPCovertExcess();
}

// Tests whether count_ times each output would push a holding over its limit. It starts from false
// each time, so lowering the count also lifts the mark. When several outputs are over, the last
// one marked is the one the limit popup names.
void CPanelSupplyDepotPopup::CheckVPCovertExcess() {
  excess_ = false;
  const _sSupplyDepotData* depot = Depot();
  if (vpKind_ == 0 || depot == nullptr) return;
  const _sSupplyOutput* slots = depot->vpConversions[vpKind_ - 1].outputs;
  const auto mark = [&](int32_t category, int32_t kind) {
    excess_ = true;
    excessCategory_ = category;
    excessKind_ = kind;
  };
  CUserInfoMgr& user = User();
  switch (vpKind_) {
    case 5:
      for (int j = 0; j < 2; ++j) {
        if (supply_rules::Exceeds(BuildingHeld(j), count_, slots[j].amount, kHeldLimit)) mark(kExcessBuilding, j);
      }
      break;
    case 6:
      if (supply_rules::Exceeds(Held(_sUserResourceInfo::kCredit), count_, slots[0].amount, kCreditLimit)) {
        mark(kExcessCredit, 0);
      }
      break;
    case 7: {
      // The units must stay below the slots.
      const uint64_t after = user.basic.Profile.UnitCount + uint64_t{count_} * slots[0].amount;
      // Reaching the slot count is already too much: with 47 units, 50 slots and 1 unit per count,
      // a count of 2 gives 49 and passes, while 3 gives 50 and is marked.
      if (after >= user.GetNumofUnitSlot()) mark(kExcessUnits, 0);
      break;
    }
    default:  // 1 to 4: unit upgrade resources of category kind - 1; the last slot over wins
      for (int i = 0; i < kSlots; ++i) {
        if (supply_rules::Exceeds(UnitHeld(vpKind_ - 1, i), count_, slots[i].amount, kHeldLimit)) {
          mark(vpKind_ - 1, i);
        }
      }
      break;
  }
}

void CPanelSupplyDepotPopup::OnDecreaseResCount(engine::Ref*) {
  // Keeps the count from stepping below 1.
  if (count_ < 2) return;
  --count_;
  style_ == eVpConvert ? UpdateConvertVP() : UpdateConvertResCost();
}

void CPanelSupplyDepotPopup::OnIncreaseResCount(engine::Ref*) {
  if (style_ == eResourceConvert) {
    count_ = supply_rules::StepUp(count_, UnitCost());
    UpdateConvertResCost();
    return;
  }
  const _sSupplyDepotData* depot = Depot();
  if (style_ != eVpConvert || vpKind_ == 0 || depot == nullptr) return;
  // Kinds 6 and 7 stop at what is left for the day; kinds 1 to 5 have no daily count and depend on
  // StepUp alone.
  if (vpKind_ >= 6 && count_ >= supply_rules::DailyMaxCount(User().vpConversionCounts[vpKind_ - 6])) return;
  count_ = supply_rules::StepUp(count_, depot->vpConversions[vpKind_ - 1].vp);
  UpdateConvertVP();
}

// Changes count_ only. Costs, the OK state and the excess mark follow when editBoxReturn runs the
// update of the current style.
void CPanelSupplyDepotPopup::TypeCount(const std::string& text) {
  const int64_t value = ParseTypedInteger(text);
  if (style_ == eResourceConvert) {
    count_ = supply_rules::TypedCount(value, UnitCost(), supply_rules::kResourceCap);
    return;
  }
  const _sSupplyDepotData* depot = Depot();
  if (style_ != eVpConvert || depot == nullptr) return;
  // With no kind chosen the price of kind 1 stands in, which keeps the index below from becoming
  // -1.
  const uint8_t kind = vpKind_ == 0 ? 1 : vpKind_;
  count_ = supply_rules::TypedCount(value, depot->vpConversions[kind - 1].vp, kVpLimit);
  if (vpKind_ >= 6) {
    // The price limit knows nothing of the daily maximum, so it is applied as a second, separate
    // cap.
    const uint16_t most = supply_rules::DailyMaxCount(User().vpConversionCounts[vpKind_ - 6]);
    if (count_ > most) count_ = most;
  }
}

void CPanelSupplyDepotPopup::editBoxTextChanged(engine::EditBox*, const std::string& text) { TypeCount(text); }

void CPanelSupplyDepotPopup::editBoxReturn(engine::EditBox*) {
  raise_.Lower();
  style_ == eVpConvert ? UpdateConvertVP() : UpdateConvertResCost();
}

void CPanelSupplyDepotPopup::OpenReceiveResPopup(unsigned long id, ICallBackHandler* handler,
                                                 const uint32_t (&kinds)[kSlots], const uint32_t (&gains)[kSlots]) {
  if (!SetPopupPanel(eReceived)) return;
  handler_ = handler;
  callbackId_ = id;
  SetLabelAt(styleNode_, {kTitle}, UiText(kReceivedTitle));
  // Gains must be packed from slot 0: {500, 3, 0, 2, 0} uncovers slots 0 and 1 and never reaches
  // the 2.
  for (int i = 0; i < kSlots && gains[i] != 0; ++i) {
    if (engine::Node* cover = styleNode_->getChildByTag(kCover + i)) cover->setVisible(false);
    // Only slots 1 to 3 get an icon here, with kinds[i] as category and i - 1 as grade; slots 0
    // and 4 keep the icon of the layout.
    if (i >= 1 && i <= 3) SetFrameAt(styleNode_, {kIcon + i}, UnitResourceFrame(kinds[i], i - 1u));
    SetLabelAt(styleNode_, {kAmount + i}, std::to_string(gains[i]));
  }
}

void CPanelSupplyDepotPopup::OnVPConvertHelp(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  // Only tags 1 to 4 have a help text, so the default case below stands for 4.
  if (node == nullptr || node->getTag() < 1 || node->getTag() > 4 || GetSceneBase() == nullptr) return;
  CPanelPopup_VpConvert* help = CPanelPopup_VpConvert::create(GetSceneBase());
  if (help == nullptr) return;
  switch (node->getTag()) {
    case 1: help->OpenUnitResourceHelp(); break;
    case 2: help->OpenBuildingResourceHelp(); break;
    case 3: help->OpenCreditHelp(); break;
    default: help->OpenUnitEnhanceMaterialHelp(); break;
  }
  GetSceneBase()->addChild(help, 0, kHelpTag);
}

void CPanelSupplyDepotPopup::OnOk(engine::Ref*) {
  if (!isVisible()) return;
  // Checked before the handler, so a conversion over a cap is never reported and the player can
  // lower the count and try again.
  if (excess_) {
    CPanelPopup_RewardResource* limit = CPanelPopup_RewardResource::create(GetSceneBase());
    if (limit == nullptr || GetSceneBase() == nullptr) return;
    constexpr uint8_t kAtLimit = CPanelPopup_RewardResource::eAtLimit;
    if (excessCategory_ == kExcessBuilding) {
      limit->OpenPopupPanel(kAtLimit, static_cast<uint8_t>(excessKind_), 0, nullptr);
    } else if (excessCategory_ == kExcessCredit || excessCategory_ == kExcessUnits) {
      // These two categories are passed as the limit popup's style themselves, unlike the others,
      // which use kAtLimit and say what is full through further arguments.
      limit->OpenPopupPanel(static_cast<uint8_t>(excessCategory_), 0, nullptr);
    } else {
      limit->OpenPopupPanel(kAtLimit, static_cast<uint8_t>(excessCategory_), static_cast<uint8_t>(excessKind_), 0,
                            nullptr);
    }
    GetSceneBase()->addChild(limit);
    return;
  }
  if (handler_ == nullptr) return;
  if (style_ == eVpConvert && vpKind_ != 0 && GetSceneBase()) {
    if (auto* convert = dynamic_cast<CPanelSupplyDepotConvert*>(GetSceneBase()->getChildByTag(kConvertPanelTag))) {
      // The report carries only the count, so the conversion panel is given the kind beforehand,
      // counted from 0: kind 7 is passed as 6.
      convert->SetPendingVp(static_cast<uint8_t>(vpKind_ - 1), count_);
    }
  }
  result_ = count_;
  if (closeAfterOk_) {
    CloseAndReport(handler_, callbackId_, &result_);
  } else {
    ReportTo(handler_, callbackId_, &result_);
  }
}

void CPanelSupplyDepotPopup::OnCancel(engine::Ref*) {
  if (!isVisible()) return;
  // 0 tells the handler that nothing was confirmed; the back key takes this path too.
  result_ = 0;
  CloseAndReport(handler_, callbackId_, &result_);
}
