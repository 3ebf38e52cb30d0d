/*
 * Two nation popups fill a shared framed layout and report through the id and handler that Keep
 * stores. The one for admitted nations goes through a mission's allowedNations, adds a flag button
 * for each entry and sums the player's units into total_, which OnOk later reads to choose between
 * answering and explaining. The one for barred nations creates no buttons; it writes flags and
 * names into slots the layout already has. In both, OpenPopup has to run before OK is pressed,
 * because it supplies the handler.
 */
#include "panels/basecamp/PanelNationPopups.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/CampaignRecords.h"
#include "engine/LabelTTF.h"
#include "engine/MenuItemSprite.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/UIGenerator.h"
#include "ui/UIXmlParser.h"

namespace {

constexpr int kList = 1310, kListText = 1311;
constexpr int kEnableTitle = 11615, kDisableTitle = 11616, kNoUnitsTitle = 2;  // UI texts
constexpr int kEnableText = 11104, kDisableText = 11105, kNoUnitsText = 11106, kNationText = 11107;  // system
constexpr int kNationNames = 2000;  // system texts, + nation
const engine::Color3B kCountColour{235, 235, 235};

// The number is padded to two digits: nation 7 gives image_common_flag_button_07.png, and the
// empty flag 97 gives image_common_flag_button_97.png.
std::string FlagFrame(unsigned nation) {
  char frame[48];
  std::snprintf(frame, sizeof frame, "image_common_flag_button_%02u.png", nation);
  return frame;
}
std::string NationName(unsigned nation) { return SystemText(kNationNames + static_cast<int>(nation)); }

}  // namespace

CPanelPopup_EnableNation* CPanelPopup_EnableNation::create(CSceneBase* scene) {
  auto* panel = new CPanelPopup_EnableNation;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

// The base version runs first, so whatever it registers stays in place; this override adds only
// control 3.
void CPanelPopup_EnableNation::HandlerRegisterStep() {
  CFramedPopup::HandlerRegisterStep();
  RegisterHandler(3, engine::menuSelector(&CPanelPopup_EnableNation::OnItemSelected));
}

void CPanelPopup_EnableNation::OpenPopup(uint16_t campaign, uint16_t mission, unsigned long callbackId,
                                         ICallBackHandler* handler) {
  Keep(callbackId, handler);
  SelectBG(1101);
  SelectBtn(1420);
  SetTitle(UiText(kEnableTitle));
  SetLabelAt(Content(), {kListText}, SystemText(kEnableText));
  const _sMission_Data* data =
      singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetMissionData(campaign, mission);
  // Without mission data the frame, title and text are already set but there are no flags; on a
  // fresh panel total_ is still 0, so OK then leads to the notice.
  if (data == nullptr) return;
  engine::Node* menu = Content() ? Content()->getChildByTag(kList) : nullptr;
  // Starting from 0 keeps a second opening from adding to the previous sum.
  total_ = 0;
  const CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  for (uint8_t nation : data->allowedNations) {
    // An empty slot counts as 0 without a lookup. The sum also runs when the menu is absent, so OK
    // does not depend on the layout. Example: nations 3, 5 and 255 with 4 units of nation 3 and
    // none of 5 give total_ = 4, and OK answers 1.
    const unsigned units = nation == kEmptySlot ? 0 : user.GetNumOfUnitFromNation(nation);
    if (menu) CreateItem(menu, nation, units);
    total_ = static_cast<uint16_t>(total_ + units);
  }
}

// The nation goes to CreateButton as the button's id, and OnItemSelected reads it back from the
// tag. The flag gets child tag 1 and the count tag 2; the count's z order of 1 keeps it above the
// flag.
void CPanelPopup_EnableNation::CreateItem(engine::Node* menu, uint8_t nation, unsigned units) {
  engine::MenuItemSprite* button = CUIGenerator::CreateButton(
      menu, nation, 50, 50, 0, 0, 50, 50, "image_common_flag_button", this,
      engine::menuSelector(&CPanelPopup_EnableNation::OnItemSelected), "", 18, {235, 235, 235, 255});
  if (button == nullptr) return;
  menu->addChild(button);
  const bool empty = nation == kEmptySlot;
  button->setEnabled(!empty);
  const engine::Size item = button->getContentSize();
  if (engine::Sprite* back = engine::Sprite::createWithSpriteFrameName("image_common_panel_popup_bg_text_01.png")) {
    back->setPosition(item.width * 0.5f, 0);
    button->addChild(back);
  }
  if (engine::Sprite* flag = engine::Sprite::createWithSpriteFrameName(FlagFrame(empty ? kEmptyFlag : nation))) {
    flag->setPosition(item.width * 0.5f, item.height * 0.5f);
    button->addChild(flag, 0, 1);
  }
  engine::LabelTTF* count = engine::LabelTTF::create(empty ? "" : std::to_string(units), "Droid sans", 18);
  count->setColor(kCountColour);
  count->setPosition(item.width * 0.5f, 0);
  button->addChild(count, 1, 2);
}

void CPanelPopup_EnableNation::OnOk(engine::Ref*) {
  // A popup that is already hidden ignores the press, so it can't answer a second time.
  if (!isVisible()) return;
  if (total_ != 0) {
    Answer(1);
    return;
  }
  // None of the nations: say why and go no further.
  engine::RefPtr<CPanelPopup_EnableNation> keep(this);
  // The scene is read before Close, while the panel still belongs to it. The reference in keep
  // holds this object until the function returns, even if closing gives up the last other one.
  CSceneBase* scene = GetSceneBase();
  Close();
  // The notice gets no handler, so dismissing it reports nothing to the caller of this popup
  // either.
  if (CPanelPopup* popup = ::OpenPopup(scene, CPanelPopup::ePopupStyle_Notice, UiText(kNoUnitsTitle),
                                       SystemText(kNoUnitsText), nullptr, 0, nullptr)) {
    popup->setZOrder(100);
  }
}

void CPanelPopup_EnableNation::OnItemSelected(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  // The tag is compared as a full int before it is masked to one byte below; 255 marks an empty
  // slot and has no description.
  if (button == nullptr || button->getTag() == kEmptySlot) return;
  const std::string name = NationName(static_cast<unsigned>(button->getTag()) & 0xFF);
  // The description is placed by the button's origin in world coordinates, because the button's
  // own position is relative to its menu.
  OpenDescriptionAt(GetSceneBase(), name, FormatSystemText(kNationText, {name}),
                    button->convertToWorldSpace(engine::Vec2(0, 0)));
}

CPanelPopup_DisableNation* CPanelPopup_DisableNation::create(CSceneBase* scene) {
  auto* panel = new CPanelPopup_DisableNation;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

void CPanelPopup_DisableNation::OpenPopup(const std::vector<uint8_t>& nations, unsigned long callbackId,
                                          ICallBackHandler* handler) {
  Keep(callbackId, handler);
  SelectBG(1101);
  SelectBtn(1410);
  SetTitle(UiText(kDisableTitle));
  engine::Node* content = Content();
  CMacro::SelectComboItem(content, kList);
  engine::Node* list = content ? content->getChildByTag(kList) : nullptr;
  SetLabelAt(list, {kListText}, SystemText(kDisableText));
  // Slot tags count from 1 and the vector from 0: nations {4, 9} put 4 into slot 1 and 9 into slot
  // 2. Slots beyond the vector's end are not touched and keep what the layout gave them.
  for (size_t k = 1; list && k <= nations.size(); ++k) {
    engine::Node* slot = list->getChildByTag(static_cast<int>(k));
    if (slot == nullptr) continue;
    SetFrameAt(slot, {1}, FlagFrame(nations[k - 1]));
    SetLabelAt(slot, {2}, NationName(nations[k - 1]));
  }
}

void CPanelPopup_DisableNation::OnOk(engine::Ref*) {
  if (isVisible()) Answer(1);
}
