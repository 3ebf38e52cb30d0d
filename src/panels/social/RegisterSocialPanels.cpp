/*
 * Teaches the panel registry how to make the post, quest, event, friend and ranking panels. Each
 * entry pairs a tag or key with a function that takes a scene and returns a new panel, so running
 * this code makes no panel; that happens when the registry calls the function. Some panels start
 * with neutral values and are filled in afterwards, while the event banner reads its values from
 * the arguments of the request.
 */
#include "panels/social/RegisterSocialPanels.h"

#include "app/BaseCampPanels.h"
#include "data/Singleton.h"
#include "panels/social/PanelAchievement.h"
#include "panels/social/PanelAttendance.h"
#include "panels/social/PanelBeginnerEvent.h"
#include "panels/social/PanelDailyQuest.h"
#include "panels/social/PanelEvents.h"
#include "panels/social/PanelFriendList.h"
#include "panels/social/PanelFriendOfferList.h"
#include "panels/social/PanelFriendSearch.h"
#include "panels/social/PanelPostBox.h"
#include "panels/social/PanelRankings.h"
#include "panels/social/PanelStampEvent.h"
#include "platform/PanelRegistry.h"
#include "state/EventBannerMgr.h"

void RegisterSocialPanels() {
  // The functions capture nothing, so the registry can keep them and call them long after this one
  // has returned.
  CPanelRegistry& registry = CPanelRegistry::Instance();
  registry.Register(IPanelPostBox::kTag, [](CSceneBase* scene) -> CPanelBase* { return CPanelPostBox::create(scene); });
  registry.Register(IPanelDailyQuest::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelDailyQuest::create(scene); });
  registry.Register(IPanelAchievement::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelAchievement::create(scene); });
  // The openers set the board's kind and event after the registry made it.
  registry.Register(IPanelAttendance::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelAttendance::create(scene, false); });
  // Event 0 makes CPanelStampEvent skip SetStampEvent, so the panel has no board until that is
  // called with a real index.
  registry.Register(IPanelStampEvent::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelStampEvent::create(scene, 0, false); });
  // Under its key: the base camp adds the pages without a tag.
  registry.Register(IPanelBeginnerEvent::kKey,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelBeginnerEvent::create(scene); });
  registry.Register(IPanelTopRanking::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelTopRanking::create(scene); });
  registry.Register(CPanelRankingReward::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelRankingReward::create(scene); });
  // Made under its key with grade 0; the opener sets the reply's grade.
  registry.Register(IPanelPopupRankingReward::kKey, [](CSceneBase* scene) -> CPanelBase* {
    return CPanelPopup_RankingReward::create(scene, 0, nullptr, 0);
  });
  registry.Register(IPanelFriendList::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelFriendList::create(scene); });
  registry.Register(IPanelFriendOfferList::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelFriendOfferList::create(scene); });
  registry.Register(IPanelFriendSearch::kTag,
                    [](CSceneBase* scene) -> CPanelBase* { return CPanelFriendSearch::create(scene); });
  registry.Register(kEventListKey, [](CSceneBase* scene) -> CPanelBase* { return CPanelEvent::create(scene); });
  registry.RegisterWithArguments(kEventBannerKey, [](CSceneBase* scene, CPanelRegistry::Arguments arguments) -> CPanelBase* {
    // Takes two arguments: the banner's number and a flag, where anything but 0 is true. The range
    // is checked before the cast to uint8_t, as 256 would otherwise turn into 0 and fetch a
    // different banner.
    if (arguments.size() != 2 || arguments[0] < 0 || arguments[0] > 0xFF) return nullptr;
    const _sEventBannerNode* banner =
        singleton<CEventBannerMgr>::InstancePtr()->GetEventNode(static_cast<uint8_t>(arguments[0]));
    // A number without a banner gives null as well, so whoever asks for this key has to expect no
    // panel.
    return banner ? CPanelEventBanner::create(scene, *banner, arguments[1] != 0) : nullptr;
  });
}
