#pragma once

#include <cstdint>
#include <memory>
#include <span>

class CPanelBase;

// Unit art before units: queues "unit/unit_%05d" of every non-zero unit type with the updater
// and starts its in-place update (the download modal covers the screen); when the art is
// present the panel's CallbackMethod receives CB_UPDATE_COMPLETE (9999). A panel that has left
// the node tree (or is gone) by then is not called. Without an updater the panel is called at
// once. One gate per panel, a member that dies with it.
class CUnitArtGate {
 public:
  explicit CUnitArtGate(CPanelBase* panel);
  ~CUnitArtGate();
  CUnitArtGate(const CUnitArtGate&) = delete;
  CUnitArtGate& operator=(const CUnitArtGate&) = delete;

  void Request(std::span<const uint16_t> unitTypes);

  // The panel, shared with the update in flight; cleared when the gate goes.
  struct Link;

 private:
  std::shared_ptr<Link> link_;
};
