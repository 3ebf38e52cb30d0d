/*
 * Fuzzes the social panels: the input bytes first fill the player state, then each panel is made
 * in turn, its handlers are called, its questions answered and server replies played to it. Values
 * are mostly cut a little wider than what the panels expect, so that unknown tabs, grades and ids
 * turn up among usable ones. Time is the harness's fixed kNow and choices come from the bytes, so
 * an input can be replayed. Both entry points run the same DriveAll; one drops the resulting
 * string and the other returns it.
 */
#include "FuzzTargets.h"

#include <string>

#include "devserver/NationPanelLayouts.h"
#include "devserver/OrderOfBattleLayout.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/SocialPanelLayouts.h"
#include "devserver/TempDir.h"
#include "engine/Director.h"
#include "engine/RefPtr.h"
#include "panels/social/PanelAchievement.h"
#include "panels/social/PanelAttendance.h"
#include "panels/social/PanelBeginnerEvent.h"
#include "panels/social/PanelDailyQuest.h"
#include "panels/social/PanelFriendList.h"
#include "panels/social/PanelFriendOfferList.h"
#include "panels/social/PanelFriendSearch.h"
#include "panels/social/PanelPostBox.h"
#include "panels/social/PanelRankings.h"
#include "panels/social/PanelStampEvent.h"
#include "panels/social/RegisterSocialPanels.h"
#include "state/EventInfoMgr.h"
#include "state/UserInfoMgr.h"
#include "support/FuzzCheck.h"
#include "support/panels/PanelFuzzHarness.h"
#include "ui/SceneBase.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/DailyQuestMenuItem.h"
#include "ui/rows/OtherUserMenuItem.h"
#include "ui/rows/PostBoxMenuItem.h"

namespace fuzz_targets {

namespace {

using Bytes = test_support::FuzzBytes;
using test_support::PanelFuzzHarness;

// A local static, so the harness and its setup are made once, on the first input, and shared by
// both entry points.
PanelFuzzHarness& Harness() {
  static PanelFuzzHarness harness([] {
    test_support::PanelFuzzSetup setup;
    // FillPlayer draws item ids from a whole byte, so with 40 items many posts name an id beyond
    // them.
    setup.shape.items = 40;
    setup.writeLayouts = [](const test_support::TempDir& dir) {
      test_support::writePopupLayouts(dir);
      test_support::writeMainPanelSheet(dir);
      test_support::writeRewardResourceLayout(dir);
      test_support::writePostBoxLayout(dir);
      test_support::writeDailyQuestLayout(dir);
      test_support::writeDailyQuestPopupLayout(dir);
      test_support::writeAchievementLayout(dir);
      test_support::writeAchievementPopupLayout(dir);
      test_support::writeAttendanceLayout(dir);
      test_support::writeStampEventLayout(dir);
      test_support::writeRankingLayouts(dir);
      test_support::writeBeginnerEventLayout(dir);
      test_support::writeFriendLayouts(dir);
      test_support::writeSignalCorpsPopupLayout(dir);
      test_support::writeOrderOfBattleArt(dir);
    };
    setup.registerPanels = RegisterSocialPanels;
    return setup;
  }());
  return harness;
}

// One byte gives at most 256 keys. Equal draws land on the same map entry, so a map can end up
// smaller than the number of rounds that filled it.
Net::Guid GuidOf(uint8_t n) {
  Net::PNGUID value{};
  value.Data1 = n;
  return Net::Guid(value);
}

// Sets the state that the panels read when they are built, so it has to run before any of them is
// created. Adding, removing or moving a read shifts the bytes for all that follows and changes
// what a stored input does.
void FillPlayer(Bytes& in, int64_t now) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  CUserInfoMgr::PostMap posts;
  for (int n = in.Next<uint8_t>() % 12; n > 0; --n) {
    _sPostInfo& post = posts[GuidOf(in.Next<uint8_t>())];
    // The tabs list kinds 1 and 2; 0 and 3 belong to neither.
    post.Kind = in.Next<uint8_t>() % 4;
    post.ItemID = in.Next<uint8_t>();
    post.TitleKind = in.Next<uint8_t>() % 3;
    in.Fill(post.Title, sizeof post.Title);
    // From 32768 s before now to 32767 s after, about nine hours each way, so expired and live
    // posts mix.
    post.ExpiryTime = now + in.Next<int16_t>();
  }
  user.SetPostInfo(posts);
  // At five slots for each purchase this gives 0 to 15, against at most 11 units, so full and free
  // rosters both occur.
  user.vip.UnitSlotPurchases = in.Next<uint8_t>() % 4;
  for (int n = in.Next<uint8_t>() % 12; n > 0; --n) {
    _sDBUnitInfo unit;
    // The + 1 keeps the unit id away from 0.
    unit.UnitDBID = in.Next<uint8_t>() + 1u;
    unit.SpecID = in.Next<uint8_t>();
    user.AddUnitCard(&unit);
  }
  // A set bit puts the balance between 0xFFFFFFF0 and 0xFFFFFFFF, where adding a reward can wrap
  // in 32 bits. Otherwise it is 0 to 65535, which lies on both sides of the 60000 cap.
  for (uint32_t& amount : user.resource.Amounts) amount = in.Bit() ? 0xFFFFFFF0u + in.Next<uint8_t>() % 16 : in.Next<uint16_t>();
  for (auto& kind : user.unitUpgradeResource.Counts) {
    for (uint16_t& count : kind) count = in.Next<uint16_t>();
  }
  user.dailyQuest.AllCompleteRewardTaken = in.Bit();
  for (_sUserDailyQuestNode& quest : user.dailyQuest.Quests) {
    quest.QuestID = in.Next<uint8_t>() % 12;
    quest.Progress = in.Next<uint8_t>() % 12;
    quest.Rewarded = in.Bit();
  }
  user.achievement.Points = in.Next<uint16_t>();
  user.achievement.PendingPoints = in.Next<uint16_t>();
  // Sixteen draws among 105 nodes; a node drawn twice keeps the later values.
  for (int n = 0; n < 16; ++n) {
    _sUserAchievementNode& node = user.achievement.Nodes[in.Next<uint8_t>() % 105];
    node.RewardedSteps = in.Next<uint8_t>() % 20;
    node.Progress = in.Next<uint32_t>();
  }
  for (uint8_t& count : user.detail.Attendance) count = in.Next<uint8_t>() % 32;
  // 0 to 15 are grades with a row in the list, 16 to 19 are not.
  user.ranking.Entries[1].Grade = in.Next<uint8_t>() % 20;
  in.Fill(user.basic.Profile.Name, 8);
  _sStampEventInfo event;
  event.Header.EventIndex = in.Next<uint8_t>() % 4;
  event.Header.TitleStyle = in.Next<uint8_t>();
  for (uint8_t& value : event.Header.Values) value = in.Next<uint8_t>() % 20;
  // Start and end are drawn apart, each within 128 s of now on either side, so the event may be
  // running, over, not yet begun, or end before it starts.
  event.Header.StartTime = now - in.Next<int8_t>();
  event.Header.EndTime = now + in.Next<int8_t>();
  // A braced list is evaluated from left to right, which fixes the order of the two reads.
  for (auto& stamp : event.Stamps) stamp = {0, uint8_t(in.Next<uint8_t>() % 5), in.Next<uint8_t>()};
  singleton<CEventInfoMgr>::InstancePtr()->SetStampEventInfo({{event.Header.EventIndex, event}});
  // Drawn apart from the stamp event's index, so the two may or may not match.
  user.SetViewEventInfo({{uint16_t(in.Next<uint8_t>() % 4), in.Next<uint8_t>() % 20u}});
  CUserInfoMgr::EventMap progress;
  // Filed under the stamp event's own index so that the panel finds it, and drawn from the full 32
  // bits, far above any number of stamps.
  progress[event.Header.EventIndex].Count = in.Next<uint32_t>();
  user.SetMyUserEventInfo(progress);
}

_sOtherUserInfo OtherUser(Bytes& in) {
  _sOtherUserInfo user;
  in.Fill(user.Profile.Name, 8);
  // Count and capacity are independent, so a user may have more friends than the capacity allows.
  user.Profile.FriendCount = in.Next<uint8_t>();
  user.Profile.FriendCapacity = in.Next<uint8_t>();
  user.MainUnit.SpecID = in.Next<uint8_t>();
  user.MainUnit.Level = in.Next<uint8_t>();
  return user;
}

_sFriendInfo FriendOf(Bytes& in, int64_t now) {
  _sFriendInfo info;
  info.User = OtherUser(in);
  info.FriendshipPoints = in.Next<uint16_t>();
  // At most 4 · 32768 = 131072 s, about 36 hours, each way.
  info.DeletionGuardTime = now - 4 * int64_t(in.Next<int16_t>());  // some hours either side
  return info;
}

// The friend, recommended and offer lists, each fresh or stale, and the player's own limits.
void FillFriends(Bytes& in, int64_t now) {
  CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  CUserInfoMgr::FriendMap friends, recommended;
  CUserInfoMgr::OtherUserMap offers;
  // Since C++17 the right side of an assignment is evaluated first, so the friend's bytes are read
  // before the byte for the GUID.
  for (int n = in.Next<uint8_t>() % 6; n > 0; --n) friends[GuidOf(in.Next<uint8_t>())] = FriendOf(in, now);
  for (int n = in.Next<uint8_t>() % 6; n > 0; --n) recommended[GuidOf(in.Next<uint8_t>())] = FriendOf(in, now);
  for (int n = in.Next<uint8_t>() % 6; n > 0; --n) offers[GuidOf(in.Next<uint8_t>())] = OtherUser(in);
  // The time of the list decides its age: now makes it fresh, 0 makes it stale.
  user.SetFriendInfo(friends, in.Bit() ? now : 0);
  user.SetRecommandUserInfo(recommended, in.Bit() ? now : 0);
  user.SetOfferUserInfo(offers, in.Bit() ? now : 0);
  user.basic.Profile.FriendCount = in.Next<uint8_t>();
  user.basic.Profile.FriendCapacity = in.Next<uint8_t>();
  user.baseCamp.Buildings[4].Level = in.Next<uint8_t>();
  user.notify.Flags[_sNotifyInfo::kFriendOffer] = in.Bit();
}

// The remainder keeps the sign, so the answer runs from −2 to 2, and half of the time a null takes
// its place. The pointer leads to a local and is good only during the call.
void Answer(CPanelBase* panel, Bytes& in, unsigned long id) {
  int answer = in.Next<int8_t>() % 3;
  panel->CallbackMethod(id, in.Bit() ? &answer : nullptr);
}

// Calls the handlers directly, so a press also arrives where the button would be disabled or the
// lock is held. Answers and replies come whether or not something was asked or sent.
void Drive(CPanelPostBox* box, Bytes& in) {
  engine::Node* tab = engine::Node::create();
  for (int i = 0; i < 4; ++i) {
    // −3 to 3, while the panel's tabs are 1 and 2.
    tab->setTag(in.Next<int8_t>() % 4);
    box->OnTabClicked(tab);
    // The row is looked up anew after the tab press, which may have rebuilt the list; the empty
    // check also keeps the remainder below from dividing by zero.
    if (!box->Rows().empty() && in.Bit()) {
      CPostBoxMenuItem* row = box->Rows()[in.Next<uint8_t>() % box->Rows().size()];
      box->OnPostReceive(row->GetButtonMenu());
    }
    if (in.Bit()) box->OnPostReceiveAll(nullptr);
    Answer(box, in, in.Bit() ? CPanelPostBox::kCapQuestionId : CB_UPDATE_COMPLETE);
    if (in.Bit()) {
      box->PostReceiveComplete();
    } else {
      box->PostReceiveError();
    }
    box->RefreshPostList();
  }
  // The list leaves out the other tab's posts, so it can be shorter than the stored map but must
  // not be longer.
  FUZZ_CHECK(box->Rows().size() <= singleton<CUserInfoMgr>::InstancePtr()->GetPostInfo().size());
}

void Drive(CPanelDailyQuest* quests, Bytes& in) {
  for (int i = 0; i < 4; ++i) {
    if (!quests->Rows().empty()) {
      CDailyQuestMenuItem* row = quests->Rows()[in.Next<uint8_t>() % quests->Rows().size()];
      quests->OnDailyQuestOneReward(row->GetButtonMenu());
    }
    // Comes also when no row was pressed in this round, so the panel has to cope with an answer to
    // a question it never asked.
    Answer(quests, in, CPanelDailyQuest::kRewardQuestionId);
    if (in.Bit()) quests->OnDailyQuestTotalReward(nullptr);
    // A reply in each round, even if the answer above refused the reward and nothing was sent.
    quests->DailyQuestRewardComplete();
    if (in.Bit()) quests->CallbackMethod(CB_UPDATE_COMPLETE, nullptr);
  }
}

void Drive(CPanelAchievement* achievements, Bytes& in) {
  engine::Node* tab = engine::Node::create();
  for (int i = 0; i < 4; ++i) {
    tab->setTag(in.Next<int8_t>() % 6);
    achievements->OnOpenTab(tab);
    // Fetched again in each round after the tab was opened, so no row pointer from an earlier
    // round is used.
    const auto rows = achievements->Rows(in.Next<uint8_t>() % 4);
    if (!rows.empty()) achievements->OnAchievementItemSelected(rows[in.Next<uint8_t>() % rows.size()]->GetButtonMenu());
    Answer(achievements, in, in.Bit() ? CPanelAchievement::eLevelQuestion : CPanelAchievement::eTotalNotice);
    // The reply's numbers are free bytes and need not match the row pressed, nor an achievement
    // that exists.
    achievements->CompleteAchievementReward(in.Next<uint8_t>(), in.Next<uint8_t>(), in.Next<uint32_t>());
    // The points change in the player state without the panel being told; the refresh then has to
    // cope with any value.
    singleton<CUserInfoMgr>::InstancePtr()->achievement.PendingPoints = in.Next<uint16_t>();
    achievements->RefreshAchievementGauge();
  }
}

// A press on one of the rows, or on a node that is no row.
template <class Panel, class Rows>
void PressRow(Panel* panel, const Rows& rows, Bytes& in) {
  // An empty list settles it without taking a bit, and it keeps the remainder below from dividing
  // by zero.
  if (rows.empty() || in.Bit()) {
    panel->OnItemSelected(nullptr);
  } else {
    panel->OnItemSelected(rows[in.Next<uint8_t>() % rows.size()].get());
  }
}

void Drive(CPanelFriendList* friends, Bytes& in) {
  for (int i = 0; i < 4; ++i) {
    PressRow(friends, friends->FriendRows(), in);
    // Follows a press that may have chosen no row, so deleting without a selection is tried too.
    friends->OnDeleteFriend(nullptr);
    // Half of the answers carry the delete question's id, the others a free byte that the panel
    // may not know.
    Answer(friends, in, in.Bit() ? CPanelFriendList::kDeleteQuestionId : in.Next<uint8_t>());
    if (in.Bit()) friends->FriendDeleted();
    if (in.Bit()) friends->UpdateFriends();
    if (in.Bit()) friends->OnFriendDescription(nullptr);
  }
  // Rows are drawn from the stored friends, so after any mix of deletions and updates there must
  // not be more rows than friends.
  FUZZ_CHECK(friends->FriendRows().size() <= singleton<CUserInfoMgr>::InstancePtr()->GetFriendInfo().size());
}

void Drive(CPanelFriendOfferList* offers, Bytes& in) {
  for (int i = 0; i < 4; ++i) {
    PressRow(offers, offers->OfferRows(), in);
    if (in.Bit()) {
      offers->OnAccept(nullptr);
    } else {
      offers->OnDecline(nullptr);
    }
    Answer(offers, in, in.Next<uint8_t>() % 8);
    // The accepted friend is made up on the spot and need not be one of the offers.
    if (in.Bit()) offers->FriendAccepted(FriendOf(in, PanelFuzzHarness::kNow));
    if (in.Bit()) offers->OfferRefused();
    if (in.Bit()) offers->UpdateOffers();
  }
  FUZZ_CHECK(offers->OfferRows().size() <= singleton<CUserInfoMgr>::InstancePtr()->GetOfferUserInfo().size());
}

void Drive(CPanelFriendSearch* search, Bytes& in) {
  for (int i = 0; i < 4; ++i) {
    if (in.Bit()) {
      CPanelFriendSearch::Users found;
      // Zero to five users, so an empty search result is tried as well.
      for (int n = in.Next<uint8_t>() % 6; n > 0; --n) found[GuidOf(in.Next<uint8_t>())] = OtherUser(in);
      search->UpdateSearchUsers(found);
    }
    // Follows a possible change of the results, so the press uses the rows shown now.
    PressRow(search, search->ShownRows(), in);
    search->OnOffer(nullptr);
    Answer(search, in, in.Bit() ? CPanelFriendSearch::kOfferQuestionId : in.Next<uint8_t>());
    if (in.Bit()) search->OfferSucceed();
    if (in.Bit()) search->UpdateRecommandUsers();
    if (in.Bit()) search->editBoxReturn(nullptr);
  }
}

// Puts a panel on the layer and hands it back. A null from create is passed through without being
// added, so a call can stand as the condition of an if.
template <class T>
T* Add(CSceneBase* layer, T* panel, int tag = -1) {
  if (panel) layer->addChild(panel, 0, tag);
  return panel;
}

// The panels share one layer and one player state, so later ones meet what earlier ones left
// behind. The friend lists are filled only just before the friend panels, since the others do not
// get their input from them.
void DriveAll(CSceneBase* layer, Bytes& in) {
  FillPlayer(in, PanelFuzzHarness::kNow);
  if (auto* box = Add(layer, CPanelPostBox::create(layer), IPanelPostBox::kTag)) Drive(box, in);
  if (auto* quests = Add(layer, CPanelDailyQuest::create(layer), IPanelDailyQuest::kTag)) Drive(quests, in);
  if (auto* achievements = Add(layer, CPanelAchievement::create(layer), IPanelAchievement::kTag)) {
    Drive(achievements, in);
  }
  if (auto* board = Add(layer, CPanelAttendance::create(layer, in.Bit()), IPanelAttendance::kTag)) {
    // Stepping or the back key may take the panel off the layer; this reference keeps it alive
    // until the block ends. The other `keep` variables do the same.
    engine::RefPtr<CPanelAttendance> keep(board);
    if (in.Bit()) board->RunAttendanceAni();
    // 0 to 39 steps of 0.1 s, up to 3.9 s, so the back key arrives at different points of the
    // animation.
    for (int i = in.Next<uint8_t>() % 40; i > 0; --i) engine::Director::instance().step(0.1f);
    board->keyBackClicked();
  }
  // The event index is drawn apart from the one stored in FillPlayer, so the panel may be asked
  // for an event that is not there.
  if (auto* stamps = Add(layer, CPanelStampEvent::create(layer, in.Next<uint8_t>() % 4, in.Bit()))) {
    engine::RefPtr<CPanelStampEvent> keep(stamps);
    stamps->RunItemGetAni();
    for (int i = in.Next<uint8_t>() % 40; i > 0; --i) engine::Director::instance().step(0.1f);
    // Holds even though the stored progress can be any 32-bit count: what counts as collected must
    // stay within the stamps shown.
    FUZZ_CHECK(stamps->CollectedCount() <= stamps->StampCount() && stamps->StampCount() <= CPanelStampEvent::kMaxStamps);
    stamps->keyBackClicked();
  }
  protocol::OrderedMap<unsigned short, _sUserRankingInfo> rankers;
  for (int n = in.Next<uint8_t>() % 6; n > 0; --n) {
    // Equal ranks fall on one entry and the later draw overwrites the name and grade.
    _sUserRankingInfo& info = rankers[in.Next<uint16_t>()];
    in.Fill(info.Head.Name, sizeof info.Head.Name);
    info.Entries[1].Grade = in.Next<uint8_t>();
  }
  if (auto* top = Add(layer, CPanelTopRanking::create(layer))) top->SetTopRanker(rankers);
  // Creating and adding it is the whole trial; the grade it marks was set in FillPlayer.
  Add(layer, CPanelRankingReward::create(layer));
  if (auto* popup = Add(layer, CPanelPopup_RankingReward::create(layer, 0, nullptr, in.Next<uint8_t>() % 20))) {
    engine::RefPtr<CPanelPopup_RankingReward> keep(popup);
    // Up to three confirms for a popup of two pages, so one may reach it after it has closed.
    for (int i = in.Next<uint8_t>() % 4; i > 0; --i) popup->OnConfirm(nullptr);
  }
  if (auto* pages = Add(layer, CPanelBeginnerEvent::create(layer))) {
    engine::RefPtr<CPanelBeginnerEvent> keep(pages);
    // With no result handler, finishing the pages must not try to call one.
    pages->SetResultHandler(nullptr);
    for (int i = in.Next<uint8_t>() % 4; i > 0; --i) pages->keyBackClicked();
  }
  FillFriends(in, PanelFuzzHarness::kNow);
  if (auto* friends = Add(layer, CPanelFriendList::create(layer), IPanelFriendList::kTag)) Drive(friends, in);
  if (auto* offers = Add(layer, CPanelFriendOfferList::create(layer), IPanelFriendOfferList::kTag)) Drive(offers, in);
  if (auto* search = Add(layer, CPanelFriendSearch::create(layer), IPanelFriendSearch::kTag)) Drive(search, in);
  // A last step runs the actions and delayed removals that the panels have left waiting.
  engine::Director::instance().step(0.1f);
}

}  // namespace

// The string from the run is dropped; what counts here is that the run finishes and the checks
// hold.
void FuzzSocialPanels(const uint8_t* data, size_t size) { Harness().Run(data, size, DriveAll); }

// Takes the same path as the fuzz run, so the string it returns describes exactly what that input
// does.
std::string FuzzSocialPanelsTree(const uint8_t* data, size_t size) { return Harness().Run(data, size, DriveAll); }

}  // namespace fuzz_targets
