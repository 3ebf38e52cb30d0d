#pragma once

#include <cstdint>

#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampScene.h"
#include "data/records/PlayerRecords.h"
#include "platform/PanelRegistry.h"
#include "state/UserInfoMgr.h"
#include "ui/PanelBase.h"

struct _sDBUnitInfo;

// The small steps the base camp's reply handlers share (the scene's reply files only).
namespace base_camp_replies {

// What follows a reply's panel call (CBaseCampScene::Then).
enum eThen : unsigned { kRefresh = 1, kNotify = 2 };

// UI effect sound n; 0 plays nothing.
void Sound(int n);
// The sound of a new unit by its grade (unit table byte 3): 14 up to 2, 13 to 5, else 12.
int GradeSound(const _sDBUnitInfo& unit);
// A reply value outside its range: logged, nothing written.
void LogOutOfRange(const char* reply, unsigned value);

inline uint32_t& Amount(CUserInfoMgr& user, _sUserResourceInfo::Index index) {
  return user.resource.Amounts[index];
}

}  // namespace base_camp_replies

template <class F>
void CBaseCampScene::ForShops(F call) {
  for (int tag : {IPanelShop::kTag, IPanelShop::kEventShopTag}) {
    if (auto* shop = PanelAs<IPanelShop>(tag)) call(*shop);
  }
}

template <class Contract>
Contract* CBaseCampScene::OpenAs(int tag) {
  auto* panel = CPanelRegistry::Instance().CreateAs<Contract>(tag, this);
  if (panel) AddPanel(dynamic_cast<CControlLayer*>(panel), tag);
  return panel;
}
