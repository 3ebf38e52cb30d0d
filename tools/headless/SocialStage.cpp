/*
 * Plays a scripted visit to the base camp's social panels as a state machine that repeated calls
 * to Step push forward. A call either finds that it must still wait and changes nothing, or acts
 * on a panel, stores the next state in step_ and returns. Step handles posts, quests and
 * attendance and passes other states to FriendStep, which passes the rest to AchievementStep, so
 * the three share one step_ and one set of remembered figures. Those figures are taken before a
 * request and printed after its reply. Prepare has to write the layouts before the panels that use
 * them are made.
 */
#include "SocialStage.h"

#include <iterator>
#include <vector>

#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/SocialPanelLayouts.h"
#include "devserver/TempDir.h"
#include "app/BaseCampPanels.h"
#include "devserver/NationPanelLayouts.h"
#include "engine/RefPtr.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/basecamp/PanelBuildingInformation.h"
#include "panels/basecamp/PanelPopupSignalCorps.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "panels/basecamp/PanelTopMenu.h"
#include "panels/social/PanelAchievement.h"
#include "panels/social/PanelAttendance.h"
#include "panels/social/PanelDailyQuest.h"
#include "panels/social/PanelEvents.h"
#include "panels/social/PanelFriendList.h"
#include "panels/social/PanelFriendOfferList.h"
#include "panels/social/PanelFriendSearch.h"
#include "panels/social/PanelPopupAchievement.h"
#include "panels/social/PanelPopupDailyQuest.h"
#include "panels/social/PanelPostBox.h"
#include "panels/social/PanelRankings.h"
#include "panels/social/PanelStampEvent.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/AchievementMenuItem.h"
#include "ui/rows/DailyQuestMenuItem.h"
#include "ui/rows/OtherUserMenuItem.h"

namespace {

// Gives a reference to the live user state, so a later call sees what a reply has changed in the
// meantime; the before-and-after notes depend on that.
CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
// Returned by value, so a figure stored in credit_ stays at the old amount while the live one
// moves on.
uint32_t Credit() { return User().resource.Amounts[_sUserResourceInfo::kCredit]; }

// Null has two causes that callers cannot tell apart: no child has the tag, or the child that has
// it is of another type.
template <class T>
T* Child(CBaseCampScene& camp, int tag) {
  return dynamic_cast<T*>(camp.getChildByTag(tag));
}
// Takes the first match in child order. It serves the reward confirmations, which are looked up by
// type right after the call that should have opened them.
template <class T>
T* AnyChild(CBaseCampScene& camp) {
  for (engine::Node* child : camp.getChildren()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
  }
  return nullptr;
}

// Answers the signal corps popup open on the scene with OK; false without one.
bool ConfirmSignalCorps(CBaseCampScene& camp) {
  // Looked up afresh on each call, because the same tag serves two popups in turn: the question
  // before a request and the notice after its reply.
  auto* popup = Child<CPanelPopup_SignalCorps>(camp, CPanelPopup_SignalCorps::kTag);
  if (popup == nullptr) return false;
  popup->OnOk(nullptr);
  return true;
}

// The building information on the scene, as a building's touch opens it; held while its button
// replaces it. Null when it cannot be made.
engine::RefPtr<CPanelBuildingInformation> AddBuildingInformation(CBaseCampScene& camp) {
  // The scene passed to create is also the parent it is added to. The returned reference keeps the
  // panel alive after the scene has dropped it, so callers must hold it until the panel's handler
  // has returned.
  engine::RefPtr<CPanelBuildingInformation> info(CPanelBuildingInformation::create(&camp));
  if (info) camp.addChild(info.get(), 0, CPanelBuildingInformation::kTag);
  return info;
}

// Returns a copy, which stays valid after the row is gone.
std::string NameOf(const COtherUserMenuItem& row) { return row.GetUserInfo().Profile.Name; }

}  // namespace

// Static, so it can run before a stage exists. A panel created earlier than this misses its
// layout, which is why the attendance step can make the bottom menu itself.
void CSocialStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeBottomMenuLayout(folder);
  test_support::writeMainPanelSheet(folder);
  test_support::writeRewardResourceLayout(folder);
  test_support::writePostBoxLayout(folder);
  test_support::writeDailyQuestLayout(folder);
  test_support::writeDailyQuestPopupLayout(folder);
  test_support::writeAttendanceLayout(folder);
  test_support::writeStampEventLayout(folder);
  test_support::writeBuildingInfoLayout(folder);
  test_support::writeAchievementLayout(folder);
  test_support::writeAchievementPopupLayout(folder);
  test_support::writeFriendLayouts(folder);
  test_support::writeSignalCorpsPopupLayout(folder);
  test_support::writeRankingLayouts(folder);
  test_support::writeEventLayouts(folder);
}

// Returns true so that a step can record the reason and end the stage in one return statement. The
// reason must not be empty, since Step recognises a failed stage by a non-empty failure_.
bool CSocialStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

// Reports at once through the callback given to the constructor, which therefore has to hold a
// callable.
void CSocialStage::Note(const std::string& text) { line_("social: " + text); }

// The reply is named by the state that follows the request: OpenPosts opens the box and moves to
// PostsListed, so PostsListed is the one that waits for the list. States that wait for no reply of
// their own give an empty text.
std::string CSocialStage::Waiting() const {
  switch (step_) {
    case eStep::PostsListed: return "waiting for RS_PostList";
    case eStep::PostsReceived: return "waiting for RS_PostOpen";
    case eStep::QuestsListed: return "waiting for RS_UserDailyQuestInfo";
    case eStep::QuestTaken: return "waiting for RS_DailyQuestReward";
    case eStep::FriendsListed: return "waiting for RS_FriendList";
    case eStep::OffersListed: return "waiting for RS_FriendOfferList";
    case eStep::OfferAccepted: return "waiting for RS_FriendOfferAccept";
    case eStep::Recommended: return "waiting for RS_FriendRecommendList";
    case eStep::OfferSent: return "waiting for RS_FriendOffer";
    case eStep::AchievementsListed: return "waiting for RS_UserAchievementInfo";
    case eStep::AchievementTaken: return "waiting for RS_AchievementReward";
    default: return "";
  }
}

bool CSocialStage::Step(CBaseCampScene& camp) {
  // Tested before the lock, so a failed stage reports its end even while a request is still open.
  // Below the lock test, a step may take it that no request is pending.
  if (!failure_.empty()) return true;
  if (Locked()) return false;
  // Panels are looked up again on each call and no pointer to one is kept in the stage, as panels
  // come and go between calls.
  auto* top = Child<CPanelTopMenu>(camp, CPanelTopMenu::kTag);
  switch (step_) {
    case eStep::OpenPosts:
      if (top == nullptr) return Fail("no top menu");
      posts_ = User().GetPostInfo().size();
      // Taken before the posts are received, as the first half of the credit comparison in the
      // note.
      credit_ = Credit();
      top->OnOpenPostBox(nullptr);
      step_ = eStep::PostsListed;
      return false;
    case eStep::PostsListed: {
      auto* box = Child<CPanelPostBox>(camp, IPanelPostBox::kTag);
      // Here a missing box means the list has not arrived, so the step is tried again. In
      // PostsReceived the box has already been seen, so its absence there is a failure.
      if (box == nullptr) return false;
      // Counted before receiving, because a successful run leaves no rows to count.
      posts_ = box->Rows().size();
      if (posts_ == 0) return Fail("the post box lists no post");
      box->OnPostReceiveAll(nullptr);
      step_ = eStep::PostsReceived;
      return false;
    }
    case eStep::PostsReceived: {
      auto* box = Child<CPanelPostBox>(camp, IPanelPostBox::kTag);
      if (box == nullptr) return Fail("the post box closed");
      // A free lock is not enough to judge the result: the box must also have finished its own run
      // through the posts, or rows still to be received would count as left over.
      if (box->IsReceivingAll()) return false;
      if (!box->Rows().empty()) return Fail("posts left after receiving all");
      // With three rows listed and credit going from 500 to 800, this reads "3 posts received,
      // credit 500 -> 800".
      Note(std::to_string(posts_) + " posts received, credit " + std::to_string(credit_) + " -> " +
           std::to_string(Credit()));
      box->keyBackClicked();
      step_ = eStep::OpenQuests;
      return false;
    }
    case eStep::OpenQuests:
      if (top == nullptr) return Fail("no top menu");
      top->OnOpenDailyQuest(nullptr);
      step_ = eStep::QuestsListed;
      return false;
    case eStep::QuestsListed: {
      auto* quests = Child<CPanelDailyQuest>(camp, IPanelDailyQuest::kTag);
      if (quests == nullptr) return false;
      if (quests->Rows().empty()) return Fail("the daily quests list nothing");
      // The row pointer is used within this call and not stored; the next step asks the panel for
      // the selected slot instead.
      CDailyQuestMenuItem* first = quests->Rows().front();
      if (first->IsReceived()) return Fail("the first quest listed is taken already");
      // The row's own button menu is passed as the sender, which tells the handler which quest is
      // meant. The confirmation has to be on the scene when this returns, since it is looked up in
      // the same call.
      quests->OnDailyQuestOneReward(first->GetButtonMenu());
      auto* confirmation = AnyChild<CPanelPopup_DailyQuest>(camp);
      if (confirmation == nullptr) return Fail("no confirmation of the quest reward");
      confirmation->OnConfirm(nullptr);
      step_ = eStep::QuestTaken;
      return false;
    }
    case eStep::QuestTaken: {
      auto* quests = Child<CPanelDailyQuest>(camp, IPanelDailyQuest::kTag);
      if (quests == nullptr) return Fail("the daily quests closed");
      const uint8_t slot = quests->SelectedSlot();
      // The stored user data decides here, not the look of the panel. Until the slot's flag is
      // set, the step is simply repeated.
      if (!User().dailyQuest.Quests[slot].Rewarded) return false;
      Note("daily quest of slot " + std::to_string(slot) + " rewarded");
      quests->keyBackClicked();
      step_ = eStep::Attendance;
      return false;
    }
    case eStep::Attendance: {
      auto* bottom = Child<CPanelBottomMenu>(camp, IPanelBottomMenu::kTag);
      if (bottom == nullptr) {  // the run's base camp came up before its layout was written
        bottom = CPanelBottomMenu::create(&camp);
        if (bottom == nullptr) return Fail("the bottom menu could not be made");
        // Added under the usual tag, so the lookup above finds this menu from now on and no second
        // one is made.
        camp.addChild(bottom, 0, IPanelBottomMenu::kTag);
      }
      bottom->OnAttendanceCheck(nullptr);
      auto* board = Child<CPanelAttendance>(camp, IPanelAttendance::kTag);
      if (board == nullptr) return Fail("the attendance board did not open");
      // Read before the board is closed, because the pointer is not to be used after that.
      std::string boards = board->IsBeginner() ? "beginner" : "regular";
      // Closing one board can bring up the next under the same tag, so the lookup that follows may
      // find a different panel. A follower that does not appear shortens the note but does not
      // fail the step; a full run reads like "beginner -> regular -> stamp event of 7 stamps".
      board->keyBackClicked();
      if (auto* next = Child<CPanelAttendance>(camp, IPanelAttendance::kTag)) {
        boards += std::string(" -> ") + (next->IsBeginner() ? "beginner" : "regular");
        next->keyBackClicked();
      }
      if (auto* stamps = Child<CPanelStampEvent>(camp, IPanelStampEvent::kTag)) {
        boards += " -> stamp event of " + std::to_string(stamps->StampCount()) + " stamps";
        stamps->keyBackClicked();
      }
      Note("attendance boards " + boards);
      step_ = eStep::OpenFriends;
      return false;
    }
    case eStep::Done:
      return true;
    default:
      // The states not listed above go down the chain, with the failure and lock tests already
      // passed.
      return FriendStep(camp);
  }
  return true;
}

bool CSocialStage::FriendStep(CBaseCampScene& camp) {
  // This pointer shows the scene as it was on entry. A step that opens or closes panels has to
  // look the list up again before using it, as OpenFriends and OfferAccepted do.
  auto* friends = Child<CPanelFriendList>(camp, IPanelFriendList::kTag);
  switch (step_) {
    case eStep::OpenFriends: {
      // Held for the whole step, because the handler called on this panel replaces it on the
      // scene.
      const engine::RefPtr<CPanelBuildingInformation> info = AddBuildingInformation(camp);
      if (!info) return Fail("the building information could not be made");
      info->OnOpenFriendList(nullptr);
      if (Child<CPanelFriendList>(camp, IPanelFriendList::kTag) == nullptr) return Fail("the friend list did not open");
      step_ = eStep::FriendsListed;
      return false;
    }
    case eStep::FriendsListed:
      if (friends == nullptr) return Fail("the friend list closed");
      // The reply can be in while the rows are not drawn yet, so the panel is asked to draw them
      // from the stored list. Rows already there are left as they are.
      if (friends->FriendRows().empty()) friends->UpdateFriends();
      // Kept until the offer is accepted, where it becomes the left-hand figure of "friends 4 ->
      // 5".
      friends_ = friends->FriendRows().size();
      if (friends_ == 0) return Fail("the friend list shows nobody");
      friends->OnOpenOfferList(nullptr);
      step_ = eStep::OffersListed;
      return false;
    case eStep::OffersListed: {
      auto* offers = Child<CPanelFriendOfferList>(camp, IPanelFriendOfferList::kTag);
      if (offers == nullptr) return Fail("the friend offers did not open");
      if (offers->OfferRows().empty()) offers->UpdateOffers();
      if (offers->OfferRows().empty()) return Fail("no friend offer listed");
      COtherUserMenuItem* first = offers->OfferRows().front().get();
      // The name is copied now because the note is written one step later, when the accepted row
      // may no longer exist.
      named_ = NameOf(*first);
      // The selection must come first: OnAccept gets no sender here, so the selected row is what
      // tells it whom to accept.
      offers->OnItemSelected(first);
      offers->OnAccept(nullptr);
      // Accepting takes two answers. This one agrees to the question, and the next step closes the
      // notice that follows the reply.
      if (!ConfirmSignalCorps(camp)) return Fail("no question before accepting");
      step_ = eStep::OfferAccepted;
      return false;
    }
    case eStep::OfferAccepted: {
      auto* offers = Child<CPanelFriendOfferList>(camp, IPanelFriendOfferList::kTag);
      if (offers == nullptr) return Fail("the friend offers closed");
      if (!ConfirmSignalCorps(camp)) return Fail("no notice of the acceptance");
      offers->keyBackClicked();
      // The pointer from the top of the method dates from before the offers were closed, so the
      // list is fetched again and its rows counted afresh.
      friends = Child<CPanelFriendList>(camp, IPanelFriendList::kTag);
      if (friends == nullptr) return Fail("back from the offers is not the friend list");
      Note("offer of " + named_ + " accepted, friends " + std::to_string(friends_) + " -> " +
           std::to_string(friends->FriendRows().size()));
      friends->OnSearch(nullptr);
      step_ = eStep::Recommended;
      return false;
    }
    case eStep::Recommended: {
      auto* search = Child<CPanelFriendSearch>(camp, IPanelFriendSearch::kTag);
      if (search == nullptr) return Fail("the friend search did not open");
      // Same fallback as for friends and offers: draw from the stored list when no row is shown,
      // and fail if that still gives nobody.
      if (search->ShownRows().empty()) search->UpdateRecommandUsers();
      if (search->ShownRows().empty()) return Fail("nobody recommended");
      COtherUserMenuItem* first = search->ShownRows().front().get();
      named_ = NameOf(*first);
      search->OnItemSelected(first);
      search->OnOffer(nullptr);
      if (!ConfirmSignalCorps(camp)) return Fail("no question before the offer");
      step_ = eStep::OfferSent;
      return false;
    }
    case eStep::OfferSent: {
      auto* search = Child<CPanelFriendSearch>(camp, IPanelFriendSearch::kTag);
      if (search == nullptr) return Fail("the friend search closed");
      // A cleared selection is taken as the sign that the offer was answered. This is checked once
      // and not polled, since the lock has already opened.
      if (search->Selected() != nullptr) return Fail("the offer was not answered");
      Note("friend offer sent to " + named_ + ", still recommended: " +
           std::to_string(search->ShownRows().size()));
      search->keyBackClicked();
      // Going back from the search may show the friend list again. It is closed if it is there,
      // and its absence is no error.
      if (auto* back = Child<CPanelFriendList>(camp, IPanelFriendList::kTag)) back->keyBackClicked();
      step_ = eStep::OpenAchievements;
      return false;
    }
    default:
      return AchievementStep(camp);
  }
}

bool CSocialStage::AchievementStep(CBaseCampScene& camp) {
  switch (step_) {
    case eStep::OpenAchievements: {
      const engine::RefPtr<CPanelBuildingInformation> info = AddBuildingInformation(camp);
      if (!info) return Fail("the building information could not be made");
      // Reuses the field from the post steps, whose note has been written by now. It must be read
      // before the panel opens and the reward is taken.
      credit_ = Credit();
      info->OnOpenAchievement(nullptr);
      step_ = eStep::AchievementsListed;
      return false;
    }
    case eStep::AchievementsListed: {
      auto* achievements = Child<CPanelAchievement>(camp, IPanelAchievement::kTag);
      if (achievements == nullptr) return false;
      // Takeable rows come first: the first row of the first tab is the one reward waiting.
      const std::vector<CAchievementMenuItem*> rows = achievements->Rows(0);
      // The empty test comes first, as front() on an empty vector is undefined.
      if (rows.empty() || rows.front()->GetRewardState() != CAchievementMenuItem::eReward_Ready) {
        return Fail("no achievement reward waiting");
      }
      achievements->OnAchievementItemSelected(rows.front()->GetButtonMenu());
      auto* confirmation = AnyChild<CPanelPopup_Achievement>(camp);
      if (confirmation == nullptr) return Fail("no confirmation of the achievement reward");
      confirmation->OnConfirm(nullptr);
      step_ = eStep::AchievementTaken;
      return false;
    }
    case eStep::AchievementTaken: {
      auto* achievements = Child<CPanelAchievement>(camp, IPanelAchievement::kTag);
      if (achievements == nullptr) return Fail("the achievements closed");
      const CAchievementMenuItem* taken = achievements->Selected();
      if (taken == nullptr) return Fail("no achievement selected");
      const auto& nodes = User().achievement.Nodes;
      // The row's tag doubles as the index into the user's achievement nodes, so both ends are
      // checked before it is used: -1 fails, and so does a tag equal to the number of nodes.
      const int achievement = taken->getTag();
      if (achievement < 0 || achievement >= int(std::size(nodes))) return Fail("a row past the achievements");
      const uint8_t level = nodes[achievement].RewardedSteps;
      // A count of zero means no step of this achievement has been rewarded, so the confirmed
      // request had no effect.
      if (level == 0) return Fail("the achievement reward was not granted");
      Note("achievement " + std::to_string(achievement) + " level " + std::to_string(level) + " rewarded, credit " +
           std::to_string(credit_) + " -> " + std::to_string(Credit()));
      achievements->keyBackClicked();
      step_ = eStep::Lists;
      return false;
    }
    case eStep::Lists: {
      // The panel's tag serves as its key in the registry. The cast turns both a panel that was
      // not made and one of another type into null.
      auto* grades = dynamic_cast<CPanelRankingReward*>(OpenRegisteredPanel(&camp, CPanelRankingReward::kTag));
      if (grades == nullptr) return Fail("the ranking grades could not be made");
      // Stays 0 when no mark is visible. Rows are tagged 1 to 16 and the last visible mark wins,
      // so marks on rows 5 and 9 would give 9.
      int marked = 0;
      for (int row = 1; row <= 16; ++row) {
        engine::Node* mark = FindByTagPath(grades, {CPanelRankingReward::eContent, CPanelRankingReward::eList, row,
                                                    CPanelRankingReward::eNowRank});
        if (mark && mark->isVisible()) marked = row;
      }
      grades->OnClose(nullptr);
      auto* events = dynamic_cast<CPanelEvent*>(OpenRegisteredPanel(&camp, kEventListKey));
      if (events == nullptr) return Fail("the event list could not be made");
      engine::Node* slots = FindByTagPath(events, {CPanelEvent::eContent, CPanelEvent::eList});
      // Counted before the panel is closed. A missing list node is reported as 0 slots and does
      // not fail the stage.
      const size_t shown = slots ? slots->getChildren().size() : 0;
      events->OnClose(nullptr);
      Note("ranking grades with row " + std::to_string(marked) + " marked, event list of " + std::to_string(shown) +
           " slots");
      step_ = eStep::Done;
      return true;
    }
    default:
      return true;
  }
}
