/*
 * Shows either an error or a caution, chosen by kind at creation: value is then an error number or
 * a set of reason bits. The two groups under node 1 exclude each other, so SetError and SetCaution
 * each hide one and show the other before writing labels. The texts are found by adding the kind,
 * bit or error number to a base id, and Answer closes the popup with the result.
 */
#include "panels/army/PanelPopupMeterialAlret.h"

#include <string>
#include <vector>

#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"

namespace {

constexpr int kCautionTitle = 13000;  // system texts: + kind
constexpr int kReasonText = 13010;    // + bit number
constexpr int kErrorText = 13030;     // + error number
constexpr int kMaxReasons = 3;

// Errors 1 to 4 share one title; a number outside 0 to 5 gives 0, which SetError turns into an
// empty title. Error 3 thus shows title 13020 and message 13033.
int ErrorTitle(int error) {
  switch (error) {
    case 0: return 13021;
    case 1: case 2: case 3: case 4: return 13020;
    case 5: return 13022;
    default: return 0;
  }
}

void Show(engine::Node* root, std::initializer_list<int> path, bool visible) {
  if (engine::Node* node = FindByTagPath(root, path)) node->setVisible(visible);
}

}  // namespace

CPanelPopup_MeterialAlret* CPanelPopup_MeterialAlret::create(CSceneBase* scene, uint32_t callbackId,
                                                             ICallBackHandler* handler, AlretType kind, int value) {
  auto* panel = new CPanelPopup_MeterialAlret;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene, callbackId, handler, kind, value));
}

bool CPanelPopup_MeterialAlret::initWithSceneBase(CSceneBase* scene, uint32_t callbackId, ICallBackHandler* handler,
                                                  AlretType kind, int value) {
  if (!InitWithLayout(scene, kLayout)) return false;
  callbackId_ = callbackId;
  handler_ = handler;
  if (kind == 0) {
    SetError(value);
  } else {
    SetCaution(value, kind);
  }
  return true;
}

void CPanelPopup_MeterialAlret::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopup_MeterialAlret::OnConfirm));
  RegisterHandler(2, engine::menuSelector(&CPanelPopup_MeterialAlret::OnClose));
}

void CPanelPopup_MeterialAlret::SetError(int error) {
  Show(this, {1, 1000}, false);
  Show(this, {1, 1001}, true);
  const int title = ErrorTitle(error);
  SetLabelAt(this, {1, 1001, 140}, title ? SystemText(title) : std::string());
  SetLabelAt(this, {1, 1001, 141}, error >= 0 ? SystemText(kErrorText + error) : std::string());
}

void CPanelPopup_MeterialAlret::SetCaution(int reasons, AlretType kind) {
  std::vector<std::string> lines;
  for (int bit = 0; bit < kMaxReasons; ++bit) {
    // A value of 5 has bits 0 and 2 set, so texts 13010 and 13012 are collected; two lines then
    // pick group 111, with labels 120 and 121. Higher bits are ignored.
    if (reasons & (1 << bit)) lines.push_back(SystemText(kReasonText + bit));
  }
  Show(this, {1, 1001}, false);
  Show(this, {1, 1000}, true);
  SetLabelAt(this, {1, 1000, 100}, SystemText(kCautionTitle + static_cast<int>(kind)));
  for (int group = 0; group < kMaxReasons; ++group) {
    Show(this, {1, 1000, 110 + group}, static_cast<size_t>(group + 1) == lines.size());
  }
  // Without reasons all three groups stay hidden, and the group tag below would come out as 109.
  if (lines.empty()) return;
  const int group = 110 + static_cast<int>(lines.size()) - 1;
  for (size_t k = 0; k < lines.size(); ++k) {
    SetLabelAt(this, {1, 1000, group, 120 + static_cast<int>(k), 130}, lines[k]);
  }
}

void CPanelPopup_MeterialAlret::Answer(int result) {
  result_ = result;
  CloseAndReport(handler_, callbackId_, &result_);
}
