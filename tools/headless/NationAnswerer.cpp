/*
 * Drives a base camp's nation selection one action per call and later checks what came of it. Step
 * presses a flag while no confirmation popup is up, and a later call that finds the popup confirms
 * it and keeps the panel's choice. NationChosen then compares that choice with the player's
 * profile and, when the run has its own servers, with the server's copy.
 */
#include "NationAnswerer.h"

#include <optional>

#include "HeadlessRun.h"
#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/DevServers.h"
#include "devserver/NationPanelLayouts.h"
#include "devserver/TempDir.h"
#include "engine/MenuItem.h"
#include "panels/basecamp/PanelNationSelect.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"

namespace {

template <class T>
T* ChildOf(CBaseCampScene& camp) {
  for (engine::Node* child : camp.getChildren()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
  }
  return nullptr;
}

}  // namespace

void CNationAnswerer::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeNationSelectLayouts(folder);
}

std::string CNationAnswerer::Step(CBaseCampScene* camp) {
  // A null camp gives a null panel, so it rearms the answer just as a closed selection does.
  auto* panel = camp ? dynamic_cast<CPanelNationSelect*>(camp->getChildByTag(CPanelNationSelect::kTag)) : nullptr;
  if (panel == nullptr) answered_ = false;  // the next selection shown is answered again
  if (panel == nullptr || answered_ || !panel->isRunning() || singleton<CNetworkMgr>::InstancePtr()->IsLock()) return "";
  // The popup is looked for before the flags; otherwise a flag would be pressed again while its
  // confirmation is waiting.
  if (auto* popup = ChildOf<CPanelPopup_NationSelect>(*camp)) {
    popup->OnConfirm(nullptr);
    answered_ = true;  // the selection stays up until the server's reply
    confirmed_ = panel->GetChosen();
    return "nation: the selection on entry, nation " + std::to_string(confirmed_) + " confirmed";
  }
  engine::Node* flags = FindByTagPath(panel, {1000, 1100});
  if (flags == nullptr || flags->getChildren().empty()) return "";
  if (auto* first = dynamic_cast<engine::MenuItem*>(flags->getChildren()[0])) first->activate();
  return "";
}

CHeadlessRun::StageEnd CHeadlessRun::NationChosen() {
  const uint16_t chosen = nations_.Confirmed();
  // Zero doubles as "nothing confirmed", so it is ruled out before the comparisons, where a
  // profile still at 0 would match it.
  if (chosen == 0) return {false, "FAILED at nation: no nation selection on the battle's return"};
  const uint16_t held = singleton<CUserInfoMgr>::InstancePtr()->basic.Profile.Nation;
  if (held != chosen) return {false, "FAILED at nation: the player holds nation " + std::to_string(held)};
  if (servers_) {
    const std::optional<devserver::MockPlayer> player =
        servers_->Game().PlayerOf(singleton<CNetworkMgr>::InstancePtr()->UserGuid());
    if (!player || player->basic.Profile.Nation != chosen) return {false, "FAILED at nation: not kept by the server"};
  }
  return {true, "nation " + std::to_string(chosen) + " chosen on the return and kept"};
}
