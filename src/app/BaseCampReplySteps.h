#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "app/BaseCampReplyPanels.h"
#include "app/BaseCampScene.h"
#include "data/records/PlayerRecords.h"
#include "platform/PanelRegistry.h"
#include "state/UserInfoMgr.h"
#include "ui/PanelBase.h"

struct _sDBUnitInfo;

// What a reply family's handler reaches of the base camp scene it serves: the scene's panels,
// its requests and the follow-ups replies share. The handlers are made by the scene
// (CBaseCampReplies) and live as long as it does.
class CBaseCampReplyFamily {
 public:
  explicit CBaseCampReplyFamily(CBaseCampScene& scene) : scene_(scene) {}

 protected:
  CBaseCampScene& Scene() const { return scene_; }
  CUserInfoMgr& User() const { return scene_.User(); }
  CSettingInfoMgr& Settings() const { return scene_.Settings(); }
  IBaseCampSession& Session() const { return *scene_.session_; }
  template <class Contract>
  Contract* PanelAs(int tag) const {
    return scene_.PanelAs<Contract>(tag);
  }
  // Opens the registered panel of the tag when it fulfils the contract.
  template <class Contract>
  Contract* OpenAs(int tag) {
    auto* panel = CPanelRegistry::Instance().CreateAs<Contract>(tag, &scene_);
    if (panel) scene_.AddPanel(dynamic_cast<CControlLayer*>(panel), tag);
    return panel;
  }
  // Opens the registered panel of the tag.
  void OpenByTag(int tag);
  void AddPanel(CControlLayer* panel, int tag) { scene_.AddPanel(panel, tag); }
  template <class F>
  void ForShops(F call) {
    scene_.ForShops(call);
  }
  // A reply's follow-ups: the sound (0 none), the popups removed, then the top menu's redraw
  // and the notice request as the flags say (base_camp_replies::eThen).
  void Then(unsigned then, int sound = 0, std::initializer_list<int> removals = {});
  void StoreResource(const char* reply, const _sUpgradeResourceInfo& resource) {
    scene_.StoreResource(reply, resource);
  }
  // The previous battle and the entry's flags, which the load chain's replies move on.
  CBaseCampScene::PrevBattle& Prev() const { return scene_.prev_; }
  bool& EventSettingsAsked() const { return scene_.eventSettings_; }
  // Battle starts and unit art.
  std::vector<uint16_t> OwnedUnitTypes() const { return scene_.OwnedUnitTypes(); }
  void StartBattle(const _sBattleStartInfomation& info, std::vector<uint16_t> unitTypes) {
    scene_.StartBattle(info, std::move(unitTypes));
  }
  void LoadUnitArt(const std::vector<uint16_t>& unitTypes, ICallBackHandler* handler) {
    scene_.LoadUnitArt(unitTypes, handler);
  }

 private:
  CBaseCampScene& scene_;
};

// The small steps the base camp's reply handlers share (the reply files only).
namespace base_camp_replies {

// What follows a reply's panel call (CBaseCampReplyFamily::Then).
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
