// The steps the base camp's reply families share, and the scene's store of rewards.
#include "app/BaseCampReplySteps.h"

#include <algorithm>

#include "app/BaseCampPanels.h"
#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampScene.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "data/tables/UnitRecords.h"
#include "engine/RefPtr.h"
#include "platform/ChatHelper.h"
#include "platform/PanelRegistry.h"
#include "platform/SoundManager.h"
#include "state/TutorialHook.h"
#include "session/PanelContracts.h"
#include "state/SettingInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/PanelBase.h"

namespace base_camp_replies {

// Negative numbers are silent too, and the number must fit a byte because it is narrowed for the
// sound manager.
void Sound(int n) {
  if (n > 0) singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(static_cast<uint8_t>(n));
}

// A unit without a spec row counts as grade 0 and gets sound 14. Grade 4 gives 13 and grade 6
// gives 12.
int GradeSound(const _sDBUnitInfo& unit) {
  const _sUnit_Spec_Data* spec =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUnitSpecData(unit.SpecID);
  const uint8_t grade = spec ? spec->grade : 0;
  return grade <= 2 ? 14 : grade <= 5 ? 13 : 12;
}

void LogOutOfRange(const char* reply, unsigned value) {
  engine::platformLog(engine::LogPriority::Warn, "CBaseCampScene",
                      std::string(reply) + ": value out of range " + std::to_string(value));
}

}  // namespace base_camp_replies

using namespace base_camp_replies;

// The flags are bits, so kRefresh | kNotify (3) does both. Popups are removed before the redraw
// and the notice request.
void CBaseCampReplyFamily::Then(unsigned then, int sound, std::initializer_list<int> removals) {
  Sound(sound);
  for (int tag : removals) scene_.removeChildByTag(tag);
  if (then & kRefresh) scene_.RefreshUserInfoView();
  if (then & kNotify) scene_.RQ_NotifyInfo();
}

// The scene is handed to the new panel as its handler, and the panel is added under the tag it was
// made by, so PanelAs can find it later.
void CBaseCampReplyFamily::OpenByTag(int tag) {
  scene_.AddPanel(CPanelRegistry::Instance().Create(tag, &scene_), tag);
}

// ---- Rewards.

void CBaseCampScene::ReceiveItem(unsigned short item, unsigned int amount) {
  CUserInfoMgr& user = User();
  const _sItemData* row = singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemData(item);
  // An item missing from the table becomes kind 0, which matches no case and stores nothing.
  const int kind = row ? row->kind : 0;
  switch (kind) {
    case 1:
    case 12:
    case 14:
      // The amount replaces the stored value, here and in the other cases, so callers pass the new
      // total and not the gain: with 500 gold held, an amount of 700 leaves 700.
      Amount(user, _sUserResourceInfo::kGold) = amount;
      break;
    case 2:
      user.SetCredit(amount);
      break;
    case 3:
      // Capped before narrowing to 16 bits: 70000 is stored as 65535, where a bare cast would wrap
      // to 4464.
      user.SetTacticPoint(static_cast<unsigned short>(std::min(amount, 0xFFFFu)));
      break;
    case 4:
      user.SetCommandPoint(static_cast<unsigned short>(std::min(amount, 0xFFFFu)));
      break;
    case 5:
      Amount(user, _sUserResourceInfo::kRecruitPoints) = amount;
      break;
    case 6:
      Amount(user, _sUserResourceInfo::kVeteranPoints) = amount;
      break;
    case 7:
      Amount(user, _sUserResourceInfo::kResearchMaterial) = amount;
      break;
    case 8:
      user.inventory.TreeResetItems = amount;
      break;
    case 9:
      user.basic.Profile.RewardCounter = static_cast<uint8_t>(amount);
      break;
    case 10:
      user.inventory.BoosterEndTime = amount;
      break;
    case 13:
      // The row cannot be null here, since kind 13 can only have been read from one.
      ReceiveBuildingResource(*row, amount);
      break;
    case 15:
      user.inventory.SpecialRecruitTickets = amount;
      break;
    case 17:
      ReceiveVipPoints(amount);
      break;
    default:
      break;
  }
  // Runs after every kind, including those that stored nothing.
  RefreshCurrentPanel();
}

void CBaseCampScene::ReceiveBuildingResource(const _sItemData& row, unsigned int amount) {
  // Sub-kind 0 a building resource by the index byte, 1 a unit upgrade resource by the kind
  // and index bytes; others store nothing.
  const uint8_t subKind = row.reserved5[0];
  if (subKind > 1) return;
  // The sub-kind goes in as the resource's category, which StoreResource branches on. Sub-kind 0
  // with index byte 1 therefore sets the engineers.
  StoreResource("ReceiveItem", {subKind, row.reserved5[1], row.reserved5[2], 0, amount});
}

void CBaseCampScene::ReceiveVipPoints(unsigned int points) {
  CUserInfoMgr& user = User();
  user.vip.VipPoints = points;
  // The points are stored in any case; the badge and the VIP panel follow only when a level rise
  // is flagged.
  if (!user.vipLevelRaisedNotice) return;
  Settings().transient.shopBadgeNotice = true;
  if (auto* top = PanelAs<IPanelTopMenu>(IPanelTopMenu::kTag)) top->NotifyShop(true);
  // Without the VIP panel the open panels stay.
  const engine::RefPtr<CPanelBase> vip(CPanelRegistry::Instance().Create(IPanelVip::kTag, this));
  if (!vip) return;
  // The new panel is not among the closed ones because it is added afterwards; the RefPtr keeps it
  // alive until then.
  CloseAllOpenedPanel();
  AddPanel(vip.get(), IPanelVip::kTag);
}

// Category 1 is stored by kind and index. Any other category is taken as a building resource,
// where index 0 is construction material, 1 is engineers, and 2 or more is logged under the
// reply's name with nothing written.
void CBaseCampScene::StoreResource(const char* reply, const _sUpgradeResourceInfo& resource) {
  CUserInfoMgr& user = User();
  if (resource.Category == 1) {
    user.SetUnitUpgradeResource(resource.Kind, resource.Index, resource.Amount);
  } else if (resource.Index <= 1) {
    Amount(user, resource.Index == 0 ? _sUserResourceInfo::kConstructionMaterial
                                     : _sUserResourceInfo::kEngineers) = resource.Amount;
  } else {
    LogOutOfRange(reply, resource.Index);
  }
}
