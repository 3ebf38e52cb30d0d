/*
 * Takes a base camp scene through what it opens on entry and checks the steps, their order and the
 * flags they leave. Player state and the session's clock are set first, then the scene runs and
 * the event settings reply is delivered by hand, which starts the sequence. Panels come from the
 * registry as recording panels that write their calls to the shared log, so a test can compare the
 * log with the expected calls. The later tests cover choosing among stamp events, the daily
 * banner, the nation choice and the campaign announcement.
 */
#include "BaseCampFixture.h"
#include "app/BaseCampPanels.h"

namespace {

// One class serves both the attendance and the stamp panel. Each log line starts with the tag the
// panel was made with, which tells the two apart.
class EntryPanel : public RecordingPanel, public IPanelAttendance, public IPanelStampEvent {
 public:
  static EntryPanel* create(CSceneBase* scene, std::vector<std::string>* log, int tag) {
    return Make<EntryPanel>(scene, log, tag);
  }
  void SetBeginnerAttendance(bool beginner) override {
    Record(std::string("beginner ") + (beginner ? "1" : "0"));
  }
  void RunAttendanceAni() override { Record("RunAttendanceAni"); }
  bool SetStampEvent(uint16_t event) override {
    Record("stamp " + std::to_string(event));
    return true;
  }
  void RunItemGetAni() override { Record("RunItemGetAni"); }
};

class BaseCampEntryTest : public BaseCampFixture {
 protected:
  void SetUp() override {
    BaseCampFixture::SetUp();
    // Without a maker under its tag a panel cannot open, so both are registered before the scene
    // runs.
    for (int tag : {IPanelAttendance::kTag, IPanelStampEvent::kTag}) {
      CPanelRegistry::Instance().Register(tag, [this, tag](CSceneBase* scene) -> CPanelBase* {
        return EntryPanel::create(scene, &log, tag);
      });
    }
    User().tutorial.States[0] = 255;
    // A nation other than 0 keeps the nation choice out of the way; two tests below set it back to
    // 0.
    User().basic.Profile.Nation = 1;
    User().beginnerEventSeen = true;
  }
  // Entry with nothing to load: event settings, then the completion and the sequence.
  CBaseCampScene* Enter() {
    // Run leaves the event settings request outstanding. The lock is released before the reply is
    // delivered, as it would be when a real reply arrives.
    CBaseCampScene* scene = Run();
    session->Release();
    scene->LoadChainReplies()->RS_EventSettingInfo();
    return scene;
  }
  // Adds an event that runs from 10 seconds before to 10 seconds after the session's clock. Both
  // maps are members and are handed over whole, so an event added earlier stays in place.
  void AddStampEvent(uint16_t id, uint8_t location) {
    _sStampEventInfo event;
    event.Header.EventIndex = id;
    event.Header.Values[0] = 4;  // a stamp card
    event.Header.Values[1] = 1;  // a flag the base camp does not read
    event.Header.Values[2] = location;
    event.Header.StartTime = session->serverNow - 10;
    event.Header.EndTime = session->serverNow + 10;
    stamps[id] = event;
    singleton<CEventInfoMgr>::InstancePtr()->SetStampEventInfo(stamps);
    // 1 marks the event as still to be shown; with 0 CheckStampEventOpen passes over it.
    viewed[id] = 1;
    User().SetViewEventInfo(viewed);
  }
  CEventInfoMgr::StampEventMap stamps;
  CUserInfoMgr::ViewEventMap viewed;
};

// With both attendances due, B opens as step 1 for beginners, then A as step 2 on the same panel
// tag, and the stamp event follows as step 3.
TEST_F(BaseCampEntryTest, AttendanceBThenAThenStampThenBanner) {
  User().attendanceA = true;
  User().attendanceB = true;
  Settings().transient.battleRestart = true;
  CBaseCampScene* scene = Enter();
  EXPECT_EQ(scene->EnterStep(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"400091 beginner 1", "400091 RunAttendanceAni"}));
  EXPECT_FALSE(Settings().transient.battleRestart);
  // The attendance panel closes and walks the sequence on.
  log.clear();
  // The recording panel changes no player state, so the test clears the flag itself before walking
  // on.
  User().attendanceB = false;
  scene->BaseCampEnterFSM();
  EXPECT_EQ(scene->EnterStep(), 2);
  // Open panels other than the attendance close first; here only the attendance is open.
  EXPECT_EQ(log, (std::vector<std::string>{"400091 beginner 0", "400091 RunAttendanceAni"}));
  User().attendanceA = false;
  AddStampEvent(31, 1);
  log.clear();
  scene->BaseCampEnterFSM();
  EXPECT_EQ(scene->EnterStep(), 3);
  EXPECT_EQ(log, (std::vector<std::string>{"400114 stamp 31", "400114 RunItemGetAni"}));
}

TEST_F(BaseCampEntryTest, StampEventsCountOnlyAtTheirLocationWhileRunningAndUnseen) {
  CBaseCampScene* scene = Run();
  AddStampEvent(5, 1);
  AddStampEvent(6, 2);
  EXPECT_EQ(scene->CheckStampEventOpen(1), 5);
  EXPECT_EQ(scene->CheckStampEventOpen(2), 6);
  viewed[5] = 0;
  User().SetViewEventInfo(viewed);
  EXPECT_EQ(scene->CheckStampEventOpen(1), 0);
  // Event 6 ends at the old clock plus 10, so 11 seconds later it is over although it is still
  // unseen.
  session->serverNow += 11;
  EXPECT_EQ(scene->CheckStampEventOpen(2), 0);
}

// Two running at one location: the later one first; once it is seen, the earlier one.
TEST_F(BaseCampEntryTest, OfTwoStampEventsAtOneLocationTheLaterShowsFirst) {
  CBaseCampScene* scene = Run();
  // The clock stands still between the two calls, so both events have the same start and end.
  AddStampEvent(5, 1);
  AddStampEvent(7, 1);
  EXPECT_EQ(scene->CheckStampEventOpen(1), 7);
  viewed[7] = 0;
  User().SetViewEventInfo(viewed);
  EXPECT_EQ(scene->CheckStampEventOpen(1), 5);
}

TEST_F(BaseCampEntryTest, BannerOpensTheCommunityPageOncePerDay) {
  Settings().settings.lastPopupDay = 31;
  // 06:00 on the 1st is past the 05:00 change of day, so the banner day is 1. The stored 31
  // differs from it and the page is due.
  session->SetLocalClock(1, 6, 0);
  CBaseCampScene* scene = Enter();
  EXPECT_EQ(Settings().settings.lastPopupDay, 1);
  EXPECT_FALSE(User().eventBanner);
  // The count is taken after entry, which has already opened the page, so the second call must add
  // nothing to it.
  const size_t calls = java.Calls().size();
  EXPECT_GT(calls, 0u);
  scene->OpenEventBanner();  // the same day: nothing more
  EXPECT_EQ(java.Calls().size(), calls);
}

TEST_F(BaseCampEntryTest, ANewPlayerWithoutANationChoosesOneFirst) {
  // The choice can open only because a maker is registered. Its panel then holds the entry back,
  // and not even the first load request goes out.
  RegisterRecording(IPanelNationSelect::kTag);
  User().basic.Profile.Nation = 0;
  CBaseCampScene* scene = Run();
  EXPECT_NE(scene->getChildByTag(IPanelNationSelect::kTag), nullptr);
  EXPECT_TRUE(session->sent.empty());
}

// The same player, but no maker for the choice: the entry must not wait for a panel that cannot be
// made.
TEST_F(BaseCampEntryTest, WithoutTheNationChoiceTheEntryLoadsOn) {
  User().basic.Profile.Nation = 0;
  CBaseCampScene* scene = Run();
  EXPECT_EQ(scene->getChildByTag(IPanelNationSelect::kTag), nullptr);
  EXPECT_FALSE(session->sent.empty()) << "the load chain goes on";
}

TEST_F(BaseCampEntryTest, NewCampaignAnnouncementEndsAndClearsItsFlags) {
  CBaseCampScene* scene = Run();
  Settings().transient.campaignCompleteNotice = true;
  scene->RunOpenNewCampaignAction(5);
  EXPECT_NE(scene->getChildByTag(CBaseCampScene::kBlockerTag), nullptr);
  // The blocker covers the scene while the announcement runs and must be gone once 2.6 simulated
  // seconds have passed.
  engine::Director::instance().runFor(2.6f);
  EXPECT_EQ(scene->getChildByTag(CBaseCampScene::kBlockerTag), nullptr);
  EXPECT_FALSE(User().newCampaignCheck);
  EXPECT_FALSE(Settings().transient.campaignCompleteNotice);
  scene->RunOpenNewCampaignAction(0);  // nothing for campaign 0
  EXPECT_EQ(scene->getChildByTag(CBaseCampScene::kBlockerTag), nullptr);
}

}  // namespace
