/*
 * Fills a page that explains one unit sub type, with its pictures, description, related sub types,
 * target priority and deployment. The sub type number picks the frames and texts directly, while
 * the remaining choices come from the unit_types table.
 */
#include "panels/army/PanelUnitTypeDetailInfo.h"

#include <cstdio>
#include <string>

#include "panels/army/UnitTypeTable.h"
#include "panels/kit/NodeText.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr int kPage = 1000;
// Base ids to which a number is added: sub type 3 has its description at 14203 and its caption at
// 14303.
constexpr int kDescriptionText = 14200, kSubTypeName = 400, kPriorityText = 14100, kCaptionText = 14300;
constexpr uint8_t kOpacity = 128;

std::string Numbered(const char* format, int n) {
  char name[112];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

// A missing text leaves the label as laid out.
void SetUiText(engine::Node* page, std::initializer_list<int> path, int id) {
  // Without this check the cast below would wrap, and an id of 65936 would show text 400.
  if (id < 0 || id > 0xFFFF) return;
  const std::string text = rows::UiText(static_cast<unsigned short>(id));
  if (!text.empty()) SetLabelAt(page, path, text);
}

}  // namespace

CPanelUnitTypeDetailInfo* CPanelUnitTypeDetailInfo::create(CSceneBase* scene, int subType) {
  auto* panel = new CPanelUnitTypeDetailInfo;
  return engine::finishCreate(panel, panel->initWithSubType(scene, subType));
}

bool CPanelUnitTypeDetailInfo::initWithSubType(CSceneBase* scene, int subType) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  setOpacity(kOpacity);
  // A negative sub type opens the page as laid out and still counts as success.
  if (subType >= 0) Fill(subType);
  return true;
}

void CPanelUnitTypeDetailInfo::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelUnitTypeDetailInfo::OnClose));
}

void CPanelUnitTypeDetailInfo::Fill(int s) {
  engine::Node* page = getChildByTag(kPage);
  if (page == nullptr) return;
  // The sheet has to be loaded before the frames below are set by name.
  rows::LoadSheets({"ui/image/basecamp/ui/unittype/detail.plist"});
  SetFrameAt(page, {1100}, Numbered("image_basecamp_ui_unittype_detail_type_title_detail_%02d.png", s));
  SetFrameAt(page, {1200}, Numbered("image_basecamp_ui_unittype_detail_type_img_%02d.png", s));
  SetUiText(page, {1300, 1310}, kDescriptionText + s);
  const unit_types::SubTypeInfo info = unit_types::Info(s);
  for (int k = 0; k < 3; ++k) {
    // An unused entry leaves its label as laid out. Labels run from 1410 to 1412.
    if (info.related[k] != unit_types::kNone) SetUiText(page, {1400, 1410 + k}, kSubTypeName + info.related[k]);
  }
  // The priority picture and its text belong together, so both are skipped when the table names
  // none.
  if (info.priority != unit_types::kNone) {
    SetFrameAt(page, {1500}, Numbered("image_basecamp_ui_unittype_detail_target_priority_%d.png", info.priority));
    SetUiText(page, {1600}, kPriorityText + info.priority);
  }
  if (info.deployment != unit_types::kNone) {
    SetFrameAt(page, {1700}, Numbered("image_basecamp_ui_unittype_detail_unit_deploy_%d.png", info.deployment));
  }
  SetFrameAt(page, {1800}, Numbered("image_basecamp_ui_unittype_detail_type_ingame_img_%02d.png", s));
  SetUiText(page, {1900, 1910}, kCaptionText + s);
}
