/*
 * Turns the result of CheckResourceAmount into a question popup: the cap picks how the popup is
 * opened, the caller's types say which variant it shows, and the caller's handler and callback id
 * go along for the answer.
 */
#include "panels/social/RewardQuestion.h"

#include "data/tables/ShopRecords.h"
#include "panels/kit/PanelTexts.h"
#include "platform/popups/PanelPopupRewardResource.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kVpName = 525;          // UI
constexpr int kReceivedFormat = 13100;  // system
constexpr const char* kVpIcon = "image_common_icon_icon_vp.png";
constexpr int kPopupZ = 100;

}  // namespace

CPanelPopup_RewardResource* AskBeforeReward(CSceneBase* layer, const _sItemData& item, eResourceCap cap,
                                            CapQuestionTypes types, unsigned long callbackId,
                                            ICallBackHandler* handler) {
  if (layer == nullptr || cap == eCap_None) return nullptr;
  CPanelPopup_RewardResource* popup = CPanelPopup_RewardResource::create(layer);
  if (popup == nullptr) return nullptr;
  // The same bytes that CheckResourceAmount used to find the balance, so the popup is about the
  // resource that was checked.
  const uint8_t kind = item.reserved5[1], index = item.reserved5[2];
  switch (cap) {
    case eCap_Vp:
      popup->OpenPopupPanel(types.vp, kVpIcon, FormatSystemText(kReceivedFormat, {UiText(kVpName)}), callbackId,
                            handler);
      break;
    case eCap_Base: popup->OpenPopupPanel(types.base, index, callbackId, handler); break;
    // eCap_None has already returned, which leaves eCap_Upgrade for this branch.
    default: popup->OpenPopupPanel(types.upgrade, kind, index, callbackId, handler); break;
  }
  layer->addChild(popup, kPopupZ);
  return popup;
}
