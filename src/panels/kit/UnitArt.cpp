#include "panels/kit/UnitArt.h"

#include <cstdio>

#include "data/CallBackHandler.h"
#include "data/Singleton.h"
#include "ui/PanelBase.h"
#include "update/KelmUpdater.h"

struct CUnitArtGate::Link {
  CPanelBase* panel;  // null once the gate is gone
};

namespace {

// The updater's handler for one update: outlives the panel, calls it only while it is still in
// the tree, and deletes itself after its one report.
class Relay final : public ICallBackHandler {
 public:
  explicit Relay(std::shared_ptr<CUnitArtGate::Link> link) : link_(std::move(link)) {}
  void CallbackMethod(unsigned long id, void* data) override;

 private:
  std::shared_ptr<CUnitArtGate::Link> link_;
};

}  // namespace

void Relay::CallbackMethod(unsigned long id, void* data) {
  if (id != CB_UPDATE_COMPLETE) return;
  std::shared_ptr<CUnitArtGate::Link> link = std::move(link_);
  delete this;
  CPanelBase* panel = link->panel;
  if (panel && panel->isRunning()) panel->CallbackMethod(CB_UPDATE_COMPLETE, data);
}

CUnitArtGate::CUnitArtGate(CPanelBase* panel) : link_(std::make_shared<Link>(Link{panel})) {}

CUnitArtGate::~CUnitArtGate() { link_->panel = nullptr; }

void CUnitArtGate::Request(std::span<const uint16_t> unitTypes) {
  CKelmUpdater* updater = singleton<CKelmUpdater>::s_Instance;
  if (updater == nullptr) {
    if (link_->panel) link_->panel->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
    return;
  }
  for (uint16_t type : unitTypes) {
    if (type == 0) continue;
    char folder[24];
    std::snprintf(folder, sizeof folder, "unit/unit_%05u", static_cast<unsigned>(type));
    updater->CreateUFL(folder, true);
  }
  updater->StartUpdate(eUpdateMode_InPlace, new Relay(link_));
}
