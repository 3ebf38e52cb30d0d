/*
 * Turns resource kinds into a title, an icon frame and a message and shows them in one layout
 * node. The unit and building overloads look up a name and an icon and hand them to the general
 * overload, which derives the title from the type; the overload with only a kind picks its own
 * texts. All of them end in Show, which stores the answer and then fills the node. Texts come from
 * the data file loader, and a null lookup is turned into an empty string.
 */
#include "platform/popups/PanelPopupRewardResource.h"

#include <cstdio>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "platform/Macro.h"
#include "platform/popups/Placement.h"
#include "ui/UIXmlParser.h"

namespace {

const CDataFileLoader& Texts() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }

std::string UIText(unsigned id) {
  const char* text = Texts().GetUIString(static_cast<unsigned short>(id));
  return text ? text : "";
}

// The id is cut to 16 bits; the largest one used here, 50012, still fits below 65536.
const char* SystemText(unsigned id) {
  const char* text = Texts().GetSystemString(static_cast<unsigned short>(id));
  return text ? text : "";
}

}  // namespace

CPanelPopup_RewardResource* CPanelPopup_RewardResource::create(CSceneBase* scene) {
  auto* popup = new CPanelPopup_RewardResource;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene));
}

bool CPanelPopup_RewardResource::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  return CUIXmlParser::UIGenerateFromXml(this, CMacro::GetAppicationFileFullPath(kLayout).c_str());
}

void CPanelPopup_RewardResource::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelPopup_RewardResource::onOk));
  RegisterHandler(2, engine::menuSelector(&CPanelPopup_RewardResource::onCancel));
}

// The answer is stored before the content node is looked up, so OK can report even when that node
// is missing.
void CPanelPopup_RewardResource::Show(const std::string& title, const std::string& iconFrame,
                                      const std::string& message, bool removeDecoration,
                                      unsigned long callbackId, ICallBackHandler* handler) {
  SetAnswer(callbackId, handler);
  engine::Node* content = getChildByTag(eContent);
  if (!content) return;
  SetChildLabel(content, eTitle, title);
  auto* icon = dynamic_cast<engine::Sprite*>(content->getChildByTag(eIcon));
  // An empty name skips the cache lookup, and without a frame the sprite keeps the picture it has.
  engine::SpriteFrame* frame =
      iconFrame.empty() ? nullptr : engine::SpriteFrameCache::instance().getSpriteFrameByName(iconFrame);
  if (icon && frame) icon->setDisplayFrame(frame);
  SetChildLabel(content, eMessage, message);
  if (!removeDecoration) return;
  if (engine::Node* decoration = content->getChildByTag(eDecoration)) {
    decoration->removeChildByTag(eDecorationItem);
  }
}

// Type 3 reads format 13103 and passes the name twice; the other types, such as 1 with format
// 13101, pass it once.
std::string CPanelPopup_RewardResource::TypeMessage(uint8_t type, const char* name) {
  const char* format = SystemText(13100u + type);
  return type == eAtLimit ? FormatText(format, {name, name}) : FormatText(format, {name});
}

void CPanelPopup_RewardResource::OpenPopupPanel(uint8_t type, const std::string& iconFrame,
                                                const std::string& message,
                                                unsigned long callbackId,
                                                ICallBackHandler* handler) {
  // Type 1, for instance, takes title 12331.
  Show(UIText(12330u + type), iconFrame, message, type == eAtLimit, callbackId, handler);
}

void CPanelPopup_RewardResource::OpenPopupPanel(uint8_t type, uint8_t nation, uint8_t kind,
                                                unsigned long callbackId,
                                                ICallBackHandler* handler) {
  char icon[64];
  // Nation 2 and kind 7 give "image_common_icon_icon_unit_res_2_7.png". With both numbers at 255
  // the name has 43 characters, so it fits the buffer with its terminator.
  std::snprintf(icon, sizeof icon, "image_common_icon_icon_unit_res_%u_%u.png", unsigned{nation},
                unsigned{kind});
  const char* name = Texts().GetUnitResourceName(nation, kind);
  OpenPopupPanel(type, icon, TypeMessage(type, name ? name : ""), callbackId, handler);
}

void CPanelPopup_RewardResource::OpenPopupPanel(uint8_t type, uint8_t kind,
                                                unsigned long callbackId,
                                                ICallBackHandler* handler) {
  const char* icon = kind == 0   ? "image_common_icon_icon_construct.png"
                     : kind == 1 ? "image_common_icon_icon_engineer.png"
                                 : "";
  const char* name = Texts().GetBuildingResourceName(kind);
  OpenPopupPanel(type, icon, TypeMessage(type, name ? name : ""), callbackId, handler);
}

void CPanelPopup_RewardResource::OpenPopupPanel(uint8_t kind, unsigned long callbackId,
                                                ICallBackHandler* handler) {
  if (kind == 5) {
    const std::string credit = UIText(12340);
    // Credit borrows the at-limit format 13103, which is why its name is passed twice here as
    // well.
    Show(UIText(12328), "image_common_icon_icon_credit.png",
         FormatText(SystemText(13103), {credit, credit}), true, callbackId, handler);
  } else if (kind == 6) {
    // Text 50012 is shown as stored, without passing through FormatText.
    Show(UIText(12329), "image_common_icon_icon_trainer.png", SystemText(50012), true, callbackId,
         handler);
  } else {
    // The callback is stored for an unlisted kind too, so the blank popup can still be answered.
    Show("", "", "", true, callbackId, handler);
  }
}
