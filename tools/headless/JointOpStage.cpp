#include "JointOpStage.h"

#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/JointOperationLayouts.h"
#include "devserver/TempDir.h"
#include "panels/battlesel/jointop/PanelJointOperation.h"
#include "panels/battlesel/jointop/PanelJointOperationPrevResult.h"
#include "panels/battlesel/jointop/PanelJointOperationReward.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/TagPath.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr int kArtFrames = 600;  // frames the rankings may wait for their unit art

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
uint32_t Honour() { return User().resource.Amounts[_sUserResourceInfo::kHonorPoints]; }

template <class T>
T* PanelAt(CBaseCampScene& camp, int tag) {
  return dynamic_cast<T*>(camp.getChildByTag(tag));
}

}  // namespace

void CJointOpStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeJointOperationLayouts(folder);
}

bool CJointOpStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

void CJointOpStage::Note(const std::string& text) {
  line_("joint operation: " + text);
  summary_ += (summary_.empty() ? "" : ", ") + text;
}

std::string CJointOpStage::Waiting() const {
  switch (step_) {
    case eStep::Rewards: return "waiting for the rewards' replies";
    case eStep::Ranked: return "waiting for RS_JointOperationTopRankerInfo and the unit art";
    case eStep::Viewed: return "waiting for RS_PrevJointOperationTopRankerInfo";
    default: return "";
  }
}

bool CJointOpStage::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  if (Locked()) return false;
  auto* hub = PanelAt<CPanelJointOperation>(camp, CPanelJointOperation::kTag);
  switch (step_) {
    case eStep::Open:
      honour_ = Honour();
      if (OpenRegisteredPanel(&camp, CPanelJointOperation::kTag) == nullptr) return Fail("the hub could not be opened");
      step_ = eStep::Rewards;
      return false;
    case eStep::Rewards: {
      auto* reward = PanelAt<CPanelJointOperationReward>(camp, CPanelJointOperationReward::kTag);
      if (reward != nullptr) {
        if (reward->GetShownReward() != 0) ++claims_;
        reward->OnConfirm(nullptr);  // the next one owed, or it closes
        if (claims_ > 3) return Fail("the reward panel does not end");
        return false;
      }
      Note(claims_ == 0 ? "no reward owed" : "rewards claimed, honour +" + std::to_string(Honour() - honour_));
      step_ = eStep::Rankings;
      return false;
    }
    case eStep::Rankings: {
      if (hub == nullptr) return Fail("the hub closed");
      engine::Node* tab = FindByTagPath(hub, {1000, 3000, 3100, 3});
      if (tab == nullptr) return Fail("no rankings tab");
      hub->OnMainTab(tab);
      step_ = eStep::Ranked;
      return false;
    }
    case eStep::Ranked: {
      if (hub == nullptr) return Fail("the hub closed");
      const size_t rows = hub->Rankings().Players().size();
      engine::Node* menu = FindByTagPath(hub, {1000, 4000, 3, 4800, 1, 4820});
      if (rows == 0 || menu == nullptr || menu->getChildrenCount() < rows) {
        if (++waits_ > kArtFrames) return Fail("the ranking rows never came");
        return false;
      }
      Note("players ranked: " + std::to_string(rows));
      step_ = eStep::Previous;
      return false;
    }
    case eStep::Previous:
      if (hub == nullptr) return Fail("the hub closed");
      hub->OnPrevResult(nullptr);
      if (PanelAt<CPanelJointOperationPrevResult>(camp, CPanelJointOperationPrevResult::kTag) == nullptr) {
        return Fail("the previous season did not open");
      }
      step_ = eStep::Viewed;
      return false;
    case eStep::Viewed: {
      auto* previous = PanelAt<CPanelJointOperationPrevResult>(camp, CPanelJointOperationPrevResult::kTag);
      if (previous == nullptr) return Fail("the previous season closed by itself");
      previous->OnConfirm(nullptr);
      hub = PanelAt<CPanelJointOperation>(camp, CPanelJointOperation::kTag);
      if (hub == nullptr) return Fail("no hub after the previous season");
      Note("previous season viewed");
      hub->keyBackClicked();
      step_ = eStep::Done;
      return true;
    }
    case eStep::Done: return true;
  }
  return true;
}
