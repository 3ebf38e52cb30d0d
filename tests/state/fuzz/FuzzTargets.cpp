/*
 * Feeds arbitrary bytes to the settings, banner and tooltip managers and aborts through FUZZ_CHECK
 * when a result breaks a rule. Settings take the raw bytes, while the other two targets return
 * early unless tinyxml2 accepts the input. The banner and tooltip targets also work through shared
 * state, the settings singleton and the state hooks, so each sets what it needs itself.
 */
#include "FuzzTargets.h"

#include <tinyxml2.h>

#include <memory>
#include <string>

#include "data/Singleton.h"
#include "state/EventBannerMgr.h"
#include "state/SettingInfoMgr.h"
#include "state/StateHooks.h"
#include "state/TooltipMgr.h"
#include "support/FuzzCheck.h"

namespace fuzz_targets {
namespace {

std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Parses the bytes; false when they are not a document.
bool Parse(tinyxml2::XMLDocument& document, const uint8_t* data, size_t size) {
  return document.Parse(reinterpret_cast<const char*>(data), size) == tinyxml2::XML_SUCCESS;
}

class CountingView : public ITooltipView {
 public:
  void SetTag(int) override {}
  void SetView(short, short, const std::string& text) override { last = text; ++shown; }
  void StartTooltipSchedule() override {}
  void Close() override {}
  bool IsLocked() const override { return false; }
  void AttachTo(engine::Node*, int) override {}
  std::string last;
  int shown = 0;
};

}  // namespace

void FuzzSettings(const uint8_t* data, size_t size) {
  CSettingInfoMgr first;
  if (first.ReadSettings(Bytes(data, size)) != CSettingInfoMgr::eLoad::Loaded) {
    // A rejected input must leave no half-read accounts behind.
    FUZZ_CHECK(first.GetAccountInfos().empty());
    return;
  }
  // The input may differ from its saved form, so the comparison starts from the first save.
  const std::string saved = first.SerializeSettings();
  CSettingInfoMgr second;
  FUZZ_CHECK(second.ReadSettings(saved) == CSettingInfoMgr::eLoad::Loaded);
  FUZZ_CHECK(second.SerializeSettings() == saved);
}

void FuzzBanners(const uint8_t* data, size_t size) {
  tinyxml2::XMLDocument document;
  if (!Parse(document, data, size)) return;
  CEventBannerMgr banners;
  banners.XmlDocumentLoad(&document);
  for (const auto& [index, banner] : banners.GetEventNodes()) FUZZ_CHECK(index == banner.index);
  // The first input byte doubles as the last popup index: a document starting with '<' gives 60,
  // so a popup found must have index 61 or higher.
  const uint8_t last = size > 0 ? data[0] : 0;
  singleton<CSettingInfoMgr>::InstancePtr()->settings.lastPopupIndex = last;
  if (const _sEventBannerNode* next = banners.FindCurrentEventNode()) {
    FUZZ_CHECK(next->ispopup && next->index > last);
  }
}

void FuzzTooltips(const uint8_t* data, size_t size) {
  tinyxml2::XMLDocument document;
  if (!Parse(document, data, size)) return;
  CountingView* view = nullptr;
  stateHooks().makeTooltipView = [&view](CSceneBase*, ICallBackHandler*) {
    auto made = std::make_unique<CountingView>();
    view = made.get();
    return made;
  };
  CTooltipMgr tips;
  tips.InitTooltip(nullptr);  // no packaged file here: the view only
  // The hook holds a reference to the local view pointer, so it must be cleared before this
  // function returns.
  stateHooks().makeTooltipView = nullptr;
  FUZZ_CHECK(view != nullptr);
  tips.SetRandSeed(static_cast<uint32_t>(size));
  tips.XmlDocumentLoad(&document);
  uint16_t number = 0;
  for (const auto& entry : tips.GetTips()) FUZZ_CHECK(entry.first == ++number);
  uint16_t previous = 0;
  for (int i = 0; i < 16; ++i) {
    tips.ResetTooltipView();
    // With previous at 0 the first round passes, since tips count from 1; a single tip may repeat.
    FUZZ_CHECK(tips.GetTips().size() < 2 || tips.GetLastTip() != previous);
    FUZZ_CHECK(tips.GetTips().empty() || tips.GetTips().count(tips.GetLastTip()) == 1);
    previous = tips.GetLastTip();
  }
  FUZZ_CHECK(view->shown == (tips.GetTips().empty() ? 0 : 16));
}

}  // namespace fuzz_targets
