#pragma once

#include <cstdint>

#include "panels/social/ResourceCap.h"

struct _sItemData;
class CPanelPopup_RewardResource;
class CSceneBase;
class ICallBackHandler;

// The reward-resource popup's type for each capped balance: each panel names its own.
struct CapQuestionTypes {
  uint8_t vp = 0, base = 0, upgrade = 0;
};

// Asks before a reward whose balance would pass its cap: the reward-resource popup on the scene
// layer for the cap (VP: its icon and system text 13100 with UI text 525; a base resource by
// its index; an upgrade resource by its kind and index), its OK reporting `callbackId`. Null
// (nothing opened) for eCap_None, without a layer or when the popup cannot be made.
CPanelPopup_RewardResource* AskBeforeReward(CSceneBase* layer, const _sItemData& item, eResourceCap cap,
                                            CapQuestionTypes types, unsigned long callbackId,
                                            ICallBackHandler* handler);
