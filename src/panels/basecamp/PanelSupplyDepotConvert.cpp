/*
 * Shows the held resources and runs each conversion from tap to result. A tap stores the selection
 * and opens a popup, whose answer comes back through CallbackMethod and becomes a server request.
 * A resource reply just refreshes the amounts, while a VP reply plays an effect, updates the
 * conversion counts and opens a result popup that reports back once more. The selection fields are
 * shared by all these steps, so they must be written before a popup or request reads them and stay
 * unchanged until the answer.
 */
#include "panels/basecamp/PanelSupplyDepotConvert.h"

#include <algorithm>
#include <cstdio>

#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/BuildingRecords.h"
#include "engine/ActionColor.h"
#include "engine/ActionComposite.h"
#include "engine/Actions.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/basecamp/PanelPopupVpConvert.h"
#include "panels/basecamp/PanelSupplyDepotPopup.h"
#include "panels/basecamp/SupplyConversionRules.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/popups/PanelModal.h"
#include "platform/popups/PanelPopupRewardResource.h"
#include "protocol/C2GS.h"
#include "state/Saturate.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kBody = 1, kRoot = 1000, kMenu = 1110, kTutorialTarget = 1115;
constexpr int kFirstConvertTag = 87, kLastConvertTag = 106;
constexpr int kHidden[] = {1111, 1116, 1121, 1126, 1131, 1133, 1134};
constexpr int kNoGoldTitle = 6, kNoGoldText = 50013;      // system texts
constexpr int kLimitTitle = 12310, kLimitText = 12316;    // UI texts
constexpr uint8_t kShopCategory = 1;
const engine::Color3B kWhite{255, 255, 255};
const engine::Color3B kOrange{255, 190, 16};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
// The data tables hand out C strings; a null one becomes empty text, since building a std::string
// from null is undefined.
std::string Text(const char* text) { return text ? text : ""; }

// An amount held, orange once at the cap.
void ShowHeld(engine::Node* root, int tag, uint32_t amount) {
  SetLabelAt(root, {tag}, std::to_string(amount), amount >= supply_rules::kResourceCap ? kOrange : kWhite);
}

// The answer must point to an int. No data counts as 0, which CallbackMethod takes as nothing to
// convert or confirm.
int Answer(void* data) { return data ? *static_cast<int*>(data) : 0; }

}  // namespace

CPanelSupplyDepotConvert* CPanelSupplyDepotConvert::create(CSceneBase* scene) {
  auto* panel = new CPanelSupplyDepotConvert;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelSupplyDepotConvert::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  SetFullScreen(true);
  // Both nodes are plain pointers into this panel's own tree and stay null if the layout lacks
  // them. They are looked up before SetView and UpdateInfo, which write through them.
  root_ = FindByTagPath(this, {kBody, kRoot});
  menu_ = root_ ? root_->getChildByTag(kMenu) : nullptr;
  SetView();
  UpdateInfo();
  return true;
}

void CPanelSupplyDepotConvert::HandlerRegisterStep() {
  using P = CPanelSupplyDepotConvert;
  RegisterHandler(1, engine::menuSelector(&P::ConvertResource));
  RegisterHandler(2, engine::menuSelector(&P::ConvertConstruct));
  RegisterHandler(3, engine::menuSelector(&P::ConvertVeteran));
  RegisterHandler(4, engine::menuSelector(&P::OnBuildingIconClicked));
  RegisterHandler(5, engine::menuSelector(&P::OnTankIconClicked));
  RegisterHandler(6, engine::menuSelector(&P::OnPersonnelIconClicked));
  RegisterHandler(7, engine::menuSelector(&P::OnArtilleryIconClicked));
  RegisterHandler(8, engine::menuSelector(&P::OnAircraftIconClicked));
  RegisterHandler(9, engine::menuSelector(&P::OnVeteranPointIconClicked));
  RegisterHandler(10, engine::menuSelector(&P::OnPromotionOrderIconClicked));
  RegisterHandler(11, engine::menuSelector(&P::OnBluePrintClicked));
}

engine::Node* CPanelSupplyDepotConvert::FindChild(int id) {
  // Id 75 is the only one answered here; any other id, or a layout without the menu, gives null.
  return id == 75 && menu_ ? menu_->getChildByTag(kTutorialTarget) : nullptr;
}

void CPanelSupplyDepotConvert::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
}

void CPanelSupplyDepotConvert::SetView() {
  // Hidden once at init; nothing in this class shows them again.
  for (int tag : kHidden) {
    if (engine::Node* item = menu_ ? menu_->getChildByTag(tag) : nullptr) item->setVisible(false);
  }
  SetLabelAt(root_, {1000}, Text(Data().GetBuildingResourceName(0)));
  SetLabelAt(root_, {1001}, Text(Data().GetBuildingResourceName(1)));
  for (uint8_t c = 0; c < 4; ++c) {
    // Ten tags per category and one per grade, in rising order: category 2, grade 3 is label 1033.
    for (uint8_t j = 0; j < 5; ++j) SetLabelAt(root_, {1010 + 10 * c + j}, Text(Data().GetUnitResourceName(c, j)));
  }
  SetLabelAt(root_, {1050}, Text(Data().GetVeteranPointName()));
  SetLabelAt(root_, {1060}, Text(Data().GetPromotionOrderName()));
  SetLabelAt(root_, {1070}, Text(Data().GetBluePrintName()));
}

void CPanelSupplyDepotConvert::UpdateInfo() {
  const CUserInfoMgr& user = User();
  for (int c = 0; c < 4; ++c) {
    // The amounts run the other way from the names, five tags per category with the highest grade
    // first: label 1145 shows Counts[1][4] and label 1149 shows Counts[1][0].
    for (int m = 0; m < 5; ++m) ShowHeld(root_, 1140 + 5 * c + m, user.unitUpgradeResource.Counts[c][4 - m]);
  }
  // The order here is the order of labels 1160 to 1164, so a new entry must match the layout and
  // the loop's count of five.
  const _sUserResourceInfo::Index shown[] = {_sUserResourceInfo::kEngineers, _sUserResourceInfo::kConstructionMaterial,
                                             _sUserResourceInfo::kResearchMaterial, _sUserResourceInfo::kBlueprints,
                                             _sUserResourceInfo::kVeteranPoints};
  for (int i = 0; i < 5; ++i) ShowHeld(root_, 1160 + i, user.resource.Amounts[shown[i]]);
}

// Twenty buttons, five per category, highest grade first. Tag 100 is 13 past the first: 13 / 5
// gives category 2 and 4 - 13 % 5 gives grade 1. Tag 87 gives grade 4 and is refused. On false the
// outputs are left untouched.
bool CPanelSupplyDepotConvert::ConversionOf(int tag, uint8_t& category, uint8_t& kind) {
  if (tag < kFirstConvertTag || tag > kLastConvertTag) return false;
  const int grade = 4 - (tag - kFirstConvertTag) % 5;
  if (grade >= 4) return false;  // its target would be a sixth grade
  category = static_cast<uint8_t>((tag - kFirstConvertTag) / 5);
  kind = static_cast<uint8_t>(grade);
  return true;
}

// The id is what the popup sends back to CallbackMethod. For a unit resource category_ and kind_
// must already be set, as they are passed on here.
void CPanelSupplyDepotConvert::OpenConversionPopup(unsigned long id, bool building) {
  CSceneBase* scene = GetSceneBase();
  CPanelSupplyDepotPopup* popup = scene ? CPanelSupplyDepotPopup::create(scene) : nullptr;
  if (popup == nullptr) return;
  if (building) {
    popup->OpenConvertBuildingResPopup(id, this);
  } else {
    popup->OpenConvertResPopup(id, this, category_, kind_);
  }
  // It stays open until the reply removes it.
  popup->SetCloseAfterOk(false);
  // An earlier popup under this tag goes first, so a later removal by tag finds the one now open.
  scene->removeChildByTag(kPopupTag);
  scene->addChild(popup, 0, kPopupTag);
}

void CPanelSupplyDepotConvert::OpenLimitPopup(int category, int kind) {
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_RewardResource* limit = scene ? CPanelPopup_RewardResource::create(scene) : nullptr;
  if (limit == nullptr) return;
  constexpr uint8_t kAtLimit = CPanelPopup_RewardResource::eAtLimit;
  // A negative category stands for the building resources, which have no category and use the
  // shorter overload.
  if (category < 0) {
    limit->OpenPopupPanel(kAtLimit, static_cast<uint8_t>(kind), 0, this);
  } else {
    limit->OpenPopupPanel(kAtLimit, static_cast<uint8_t>(category), static_cast<uint8_t>(kind), 0, this);
  }
  scene->addChild(limit);
}

// One handler serves all the grade buttons and tells them apart by tag. The tag is decoded into
// locals, so a refused tap leaves the previous selection as it was. The stored pair is read again
// when the popup answers and the request is sent.
void CPanelSupplyDepotConvert::ConvertResource(engine::Ref* sender) {
  auto* node = dynamic_cast<engine::Node*>(sender);
  uint8_t category = 0, kind = 0;
  if (node == nullptr || !ConversionOf(node->getTag(), category, kind)) return;
  category_ = category;
  kind_ = kind;
  // The cap applies to the grade that is produced, not the one spent. For tag 100 that is
  // Counts[2][2]. ConversionOf lets through grades 0 to 3, so kind + 1 stays within the five
  // grades.
  if (User().unitUpgradeResource.Counts[category][kind + 1] < supply_rules::kResourceCap) {
    OpenConversionPopup(eUnitConvert, false);
  } else {
    OpenLimitPopup(category, kind + 1);
  }
}

void CPanelSupplyDepotConvert::ConvertConstruct(engine::Ref*) {
  // Engineers are the amount tested against the cap before the popup opens.
  if (User().resource.Amounts[_sUserResourceInfo::kEngineers] < supply_rules::kResourceCap) {
    category_ = kind_ = 0;
    OpenConversionPopup(eBuildingConvert, true);
  } else {
    OpenLimitPopup(-1, 1);
  }
}

void CPanelSupplyDepotConvert::ConvertVeteran(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  CPanelSupplyDepotPopup* popup = scene ? CPanelSupplyDepotPopup::create(scene) : nullptr;
  if (popup == nullptr) return;
  // The popup's OK stores type and count through SetPendingVp before it reports eVpConvert;
  // CallbackMethod depends on that order. This popup is added without kPopupTag, so removals by
  // that tag do not reach it.
  popup->OpenConvertVPPopup(eVpConvert, this);
  scene->addChild(popup);
}

void CPanelSupplyDepotConvert::Describe(engine::Node* at, const char* name, const char* description, float dy,
                                        bool fromParent) {
  // Callers pass the result of a dynamic_cast, so a sender that is not a node ends here.
  if (at == nullptr) return;
  engine::Node* parent = at->getParent();
  const float x = parent ? parent->getPositionX() : 0;
  // The x is always the parent's. The y is the parent's or the icon's own, moved by dy: an icon at
  // 300 with -5 puts the description at 295.
  const float y = (fromParent && parent ? parent->getPositionY() : at->getPositionY()) + dy;
  OpenDescriptionAt(GetSceneBase(), Text(name), Text(description), engine::Vec2(x, y));
}

void CPanelSupplyDepotConvert::OnBuildingIconClicked(engine::Ref* sender) {
  auto* icon = dynamic_cast<engine::Node*>(sender);
  // The tag is the resource's index. It is checked before the cast, as a tag of 256 would
  // otherwise wrap to 0.
  if (icon == nullptr || icon->getTag() < 0 || icon->getTag() > 1) return;
  const auto kind = static_cast<unsigned char>(icon->getTag());
  Describe(icon, Data().GetBuildingResourceName(kind), Data().GetBuildingResourceDescription(kind), -5, false);
}

// The icon's tag is the grade. Grades 3 and 4 only get a description; 0 to 2 open the farming
// panel with family 1, the grade as index, the category, and 2 as the selection to reopen after a
// battle.
void CPanelSupplyDepotConvert::OnCategoryIcon(engine::Ref* sender, uint8_t category) {
  auto* icon = dynamic_cast<engine::Node*>(sender);
  if (icon == nullptr || icon->getTag() < 0 || icon->getTag() > 4) return;
  const auto grade = static_cast<unsigned char>(icon->getTag());
  if (grade >= 3) {
    Describe(icon, Data().GetUnitResourceName(category, grade), Data().GetUnitResourceDescription(category, grade),
             -5, false);
    return;
  }
  // The lower grades are farmed in battles; one started there returns to this panel.
  OpenRegisteredPanel(GetSceneBase(), kFarmingTag, {1, grade, category, 2});
}

void CPanelSupplyDepotConvert::OnVeteranPointIconClicked(engine::Ref* sender) {
  Describe(dynamic_cast<engine::Node*>(sender), Data().GetVeteranPointName(), Data().GetVeteranPointDescription(),
           -40, true);
}

void CPanelSupplyDepotConvert::OnPromotionOrderIconClicked(engine::Ref* sender) {
  Describe(dynamic_cast<engine::Node*>(sender), Data().GetPromotionOrderName(),
           Data().GetPromotionOrderDescription(), -40, true);
}

void CPanelSupplyDepotConvert::OnBluePrintClicked(engine::Ref* sender) {
  Describe(dynamic_cast<engine::Node*>(sender), Data().GetBluePrintName(), Data().GetBluePrintDescription(), -40,
           true);
}

void CPanelSupplyDepotConvert::GotoShop() {
  // Opening the shop or closing may drop the last other reference, so this one keeps the panel
  // alive until the method ends.
  engine::RefPtr<CPanelSupplyDepotConvert> keep(this);
  CSceneBase* scene = GetSceneBase();
  OpenShopAt(scene, kShopCategory, eBattleButton::Keep);
  if (scene) scene->removeChildByTag(kPopupTag);
  Close();
}

void CPanelSupplyDepotConvert::LimitResourcesOverError() {
  CSceneBase* scene = GetSceneBase();
  CPanelSupplyDepotPopup* popup = scene ? CPanelSupplyDepotPopup::create(scene) : nullptr;
  if (popup == nullptr) return;
  // Callback id 0 matches no case in CallbackMethod, so an answer to this message does no more
  // than refresh the amounts.
  popup->OpenSupplyDepotPopup(CPanelSupplyDepotPopup::eMessage, UiText(kLimitTitle), UiText(kLimitText), 0, this);
  scene->addChild(popup);
}

// Every popup answers here. For the three conversions the value is how many to convert; for
// eInfoRefresh and eNoGold 1 means yes. All paths but a confirmed trip to the shop end by
// refreshing the amounts.
void CPanelSupplyDepotConvert::CallbackMethod(unsigned long id, void* data) {
  const int value = Answer(data);
  CUserInfoMgr& user = User();
  switch (id) {
    case eUnitConvert:
      if (value >= 1) {
        // The third argument separates unit resources (1) from building resources (0), which send
        // zeros for category and grade.
        SendGameRequest(&C2GS::Proxy::RQ_SupplyDepotUpgradeResource, static_cast<uint16_t>(value), uint8_t{1},
                        category_, kind_);
      }
      break;
    case eBuildingConvert:
      if (value >= 1) {
        SendGameRequest(&C2GS::Proxy::RQ_SupplyDepotUpgradeResource, static_cast<uint16_t>(value), uint8_t{0},
                        uint8_t{0}, uint8_t{0});
      }
      break;
    case eVpConvert: {
      if (value < 1) break;
      const _sSupplyDepotData* depot = Data().GetBuildingSupplyDepotData();
      // The test keeps the index within 0 to 6. Without depot data or with another type the price
      // is 0, so the gold check passes and the request is sent.
      const uint32_t goldEach = depot && vpType_ < 7 ? depot->vpConversions[vpType_].gold : 0;
      if (user.resource.Amounts[_sUserResourceInfo::kGold] < goldEach) {
        CSceneBase* scene = GetSceneBase();
        if (CPanelSupplyDepotPopup* popup = scene ? CPanelSupplyDepotPopup::create(scene) : nullptr) {
          popup->OpenSupplyDepotPopup(CPanelSupplyDepotPopup::eMessageCancel, SystemText(kNoGoldTitle),
                                      SystemText(kNoGoldText), eNoGold, this);
          scene->addChild(popup);
        }
      } else {
        SendGameRequest(&C2GS::Proxy::RQ_SupplyDepotUseVP, vpType_, static_cast<uint16_t>(value));
      }
      break;
    }
    case eInfoRefresh:
      if (value == 1) {
        // The cast gives null when the scene is not the base camp, and the refresh is then
        // skipped.
        if (auto* camp = dynamic_cast<CBaseCampScene*>(GetSceneBase())) camp->RefreshUserInfoView();
      }
      break;
    case eNoGold:
      if (value == 1) {
        GotoShop();
        // Returns without UpdateInfo: GotoShop has closed the panel and released its own
        // reference, so the object may be gone.
        return;
      }
      break;
    case eResult:
      // Only the type that grants units changes the unit list, so only it needs a reload. The
      // flags are set before the load starts. The data is not used here, so a null answer works as
      // well.
      if (vpType_ == kUnitsType) {
        user.SetNeedsLoad(eNeedsLoad_Basic, true);
        user.SetNeedsLoad(eNeedsLoad_UnitList, true);
        if (auto* camp = dynamic_cast<CBaseCampScene*>(GetSceneBase())) camp->LoadUserDataFromServer();
      }
      break;
    default:
      break;
  }
  UpdateInfo();
}

void CPanelSupplyDepotConvert::UsedVPComplete(uint8_t type, uint8_t slot, uint32_t, uint32_t, uint32_t,
                                              uint32_t gained) {
  // The reply's values are kept for the result popup, which opens only after the effect. The count
  // is not among them: vpCount_ still holds what SetPendingVp stored.
  vpType_ = type;
  vpGained_ = gained;
  vpSlot_ = slot;
  engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
  for (const char* sheet : {"ui/image/basecamp/building/supplydepot.plist", "ui/image/common/effect/convert.plist",
                            "ui/image/common/icon/icon.plist"}) {
    // The sheets must be loaded before the sprites below are created by frame name.
    frames.addSpriteFramesWithFile(sheet);
  }
  CSceneBase* scene = GetSceneBase();
  CPanelModal* modal = scene ? CPanelModal::create(scene) : nullptr;
  if (modal == nullptr) {
    // With no effect to wait for, the end step runs at once, so the counts and result are still
    // handled.
    OnVPConvertResultEffectEnd();
    return;
  }
  modal->SetOpacity(128);
  engine::RefPtr<CPanelSupplyDepotConvert> keep(this);  // the effect may outlive a closed panel
  // The end step comes after 1.8 + 0.3 = 2.1 seconds. The last sprite starts at 0.5 and takes
  // 1.21, ending at 1.71, so all have finished before the fade begins; longer sprite timings need
  // a longer delay here.
  modal->runAction(engine::Sequence::create({engine::DelayTime::create(1.8f), engine::FadeOut::create(0.3f),
                                             engine::CallFunc::create([keep] { keep->OnVPConvertResultEffectEnd(); })}));
  const engine::Size size = modal->getContentSize();
  for (int i = 0; i < 6; ++i) {
    char frame[48];
    std::snprintf(frame, sizeof frame, "image_common_effect_convert_%02d.png", i);
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    // A missing frame drops just its own image; the timing hangs on the modal and does not change.
    if (sprite == nullptr) continue;
    sprite->setPosition(size.width / 2, size.height / 2);
    sprite->setOpacity(0);
    // Each image flashes three times, starting 0.1 seconds after the one before it, so the six
    // play as a sequence that repeats.
    sprite->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.1f * i), engine::FadeIn::create(0.01f), engine::DelayTime::create(0.1f),
         engine::FadeOut::create(0.1f), engine::DelayTime::create(0.3f), engine::FadeIn::create(0.1f),
         engine::FadeOut::create(0.1f), engine::DelayTime::create(0.3f), engine::FadeIn::create(0.1f),
         engine::FadeOut::create(0.1f)}));
    modal->addChild(sprite);
  }
  // Replaces an effect still on screen; order 10 puts the new one above the conversion popup,
  // which is added at 0.
  scene->removeChildByTag(kEffectTag);
  scene->addChild(modal, 10, kEffectTag);
}

void CPanelSupplyDepotConvert::OnVPConvertResultEffectEnd() {
  CSceneBase* scene = GetSceneBase();
  if (scene) scene->removeChildByTag(kEffectTag);
  UpdateInfo();
  CUserInfoMgr& user = User();
  // Types 5 and 6 each have a counter, and other types are not counted. The sum stops at the
  // counter's maximum instead of wrapping.
  if (vpType_ == 5) SaturatingAdd(user.vpConversionCounts[0], vpCount_);
  if (vpType_ == kUnitsType) SaturatingAdd(user.vpConversionCounts[1], vpCount_);
  CPanelPopup_VpConvert* result = scene ? CPanelPopup_VpConvert::create(scene) : nullptr;
  if (result == nullptr) {
    CallbackMethod(eResult, nullptr);  // the reload must not wait for a popup that is not there
    return;
  }
  // When the popup reports eResult, CallbackMethod reads vpType_ again to decide on the reload.
  result->OpenConvertResult(vpType_, vpGained_, vpSlot_, eResult, this);
  scene->addChild(result);
}
