#include "SocialStage.h"

#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/BaseCampMenuLayouts.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/SocialPanelLayouts.h"
#include "devserver/TempDir.h"
#include "panels/basecamp/PanelBottomMenu.h"
#include "panels/basecamp/PanelTopMenu.h"
#include "panels/social/PanelAttendance.h"
#include "panels/social/PanelDailyQuest.h"
#include "panels/social/PanelPopupDailyQuest.h"
#include "panels/social/PanelPostBox.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/rows/DailyQuestMenuItem.h"

namespace {

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
uint32_t Credit() { return User().resource.Amounts[_sUserResourceInfo::kCredit]; }

template <class T>
T* Child(CBaseCampScene& camp, int tag) {
  return dynamic_cast<T*>(camp.getChildByTag(tag));
}
template <class T>
T* AnyChild(CBaseCampScene& camp) {
  for (engine::Node* child : camp.getChildren()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
  }
  return nullptr;
}

}  // namespace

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
}

bool CSocialStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

void CSocialStage::Note(const std::string& text) { line_("social: " + text); }

std::string CSocialStage::Waiting() const {
  switch (step_) {
    case eStep::PostsListed: return "waiting for RS_PostList";
    case eStep::PostsReceived: return "waiting for RS_PostOpen";
    case eStep::QuestsListed: return "waiting for RS_UserDailyQuestInfo";
    case eStep::QuestTaken: return "waiting for RS_DailyQuestReward";
    default: return "";
  }
}

bool CSocialStage::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  if (Locked()) return false;
  auto* top = Child<CPanelTopMenu>(camp, CPanelTopMenu::kTag);
  switch (step_) {
    case eStep::OpenPosts:
      if (top == nullptr) return Fail("no top menu");
      posts_ = User().GetPostInfo().size();
      credit_ = Credit();
      top->OnOpenPostBox(nullptr);
      step_ = eStep::PostsListed;
      return false;
    case eStep::PostsListed: {
      auto* box = Child<CPanelPostBox>(camp, IPanelPostBox::kTag);
      if (box == nullptr) return false;
      posts_ = box->Rows().size();
      if (posts_ == 0) return Fail("the post box lists no post");
      box->OnPostReceiveAll(nullptr);
      step_ = eStep::PostsReceived;
      return false;
    }
    case eStep::PostsReceived: {
      auto* box = Child<CPanelPostBox>(camp, IPanelPostBox::kTag);
      if (box == nullptr) return Fail("the post box closed");
      if (box->IsReceivingAll()) return false;
      if (!box->Rows().empty()) return Fail("posts left after receiving all");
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
      CDailyQuestMenuItem* first = quests->Rows().front();
      if (first->IsReceived()) return Fail("the first quest listed is taken already");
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
        camp.addChild(bottom, 0, IPanelBottomMenu::kTag);
      }
      bottom->OnAttendanceCheck(nullptr);
      auto* board = Child<CPanelAttendance>(camp, IPanelAttendance::kTag);
      if (board == nullptr) return Fail("the attendance board did not open");
      std::string boards = board->IsBeginner() ? "beginner" : "regular";
      board->keyBackClicked();
      if (auto* next = Child<CPanelAttendance>(camp, IPanelAttendance::kTag)) {
        boards += std::string(" -> ") + (next->IsBeginner() ? "beginner" : "regular");
        next->keyBackClicked();
      }
      Note("attendance boards " + boards);
      step_ = eStep::Done;
      return true;
    }
    case eStep::Done:
      return true;
  }
  return true;
}
