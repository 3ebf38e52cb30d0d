/*
 * Plays a scripted visit to the supply depot: collect supplies, convert a resource, turn VP into
 * credit, open resource farming, then hand over to the operation area steps. Step is called
 * repeatedly and moves step_ on once the previous action shows its effect, which is mostly read
 * from the user's stored amounts, compared with credit_ or target_ saved before the request. Notes
 * go to the line callback and also build up the summary. A failure text ends the stage for good.
 */
#include "SupplyStage.h"

#include "app/BaseCampScene.h"
#include "data/Singleton.h"
#include "devserver/PanelKitLayouts.h"
#include "devserver/SupplyDepotLayouts.h"
#include "devserver/TempDir.h"
#include "panels/basecamp/PanelPopupVpConvert.h"
#include "panels/basecamp/PanelResourceFarming.h"
#include "panels/basecamp/PanelSupplyDepotConvert.h"
#include "panels/basecamp/PanelSupplyDepotPopup.h"
#include "panels/basecamp/PanelSupplyDepotReceive.h"
#include "panels/kit/KitPopups.h"
#include "session/NetworkMgr.h"
#include "state/UserInfoMgr.h"

namespace {

constexpr int kFirstGradeButton = 91;  // category 0, grade 0 into grade 1
constexpr int kCreditKind = 6;         // the VP kind that gives credit

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
bool Locked() { return singleton<CNetworkMgr>::InstancePtr()->IsLock(); }
uint32_t Credit() { return User().resource.Amounts[_sUserResourceInfo::kCredit]; }
uint16_t SecondGrade() { return User().unitUpgradeResource.Counts[0][1]; }
std::string Number(long long value) { return std::to_string(value); }

template <class T>
T* ChildOf(CBaseCampScene& camp) {
  for (engine::Node* child : camp.getChildren()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
  }
  return nullptr;
}

// The supply depot popup shown in that style.
CPanelSupplyDepotPopup* PopupIn(CBaseCampScene& camp, uint8_t style) {
  for (engine::Node* child : camp.getChildren()) {
    auto* popup = dynamic_cast<CPanelSupplyDepotPopup*>(child);
    if (popup && popup->GetStyle() == style) return popup;
  }
  return nullptr;
}

void Tap(void (CPanelSupplyDepotPopup::*handler)(engine::Ref*), CPanelSupplyDepotPopup& popup, int tag) {
  // The sender exists for this call alone and carries nothing but its tag, so it suits handlers
  // that read the tag and do not keep the pointer.
  engine::Node sender;
  sender.setTag(tag);
  (popup.*handler)(&sender);
}

}  // namespace

void CSupplyStage::Prepare(const std::string& writable) {
  const test_support::TempDir folder(writable);  // kept: a folder given by path
  test_support::writeSupplyDepotReceiveLayout(folder);
  test_support::writeSupplyDepotPopupLayout(folder);
  test_support::writeSupplyDepotConvertLayout(folder);
  test_support::writeVpConvertLayout(folder);
  test_support::writeRewardResourceLayout(folder);
  test_support::writeResourceFarmingLayout(folder);
  // The area steps run inside this stage, so their layouts go into the same folder beforehand.
  COperationAreaSteps::Prepare(writable);
}

bool CSupplyStage::Fail(const std::string& why) {
  failure_ = why;
  return true;
}

void CSupplyStage::Note(const std::string& text) {
  line_("supply: " + text);
  // Also reached by the area steps through the callback set in the constructor, so their notes
  // join the same summary. Two notes "a" and "b" give "a, b".
  summary_ += (summary_.empty() ? "" : ", ") + text;
}

std::string CSupplyStage::Waiting() const {
  switch (step_) {
    case eStep::Received: return "waiting for RS_SupplyDepotGetSupplies";
    case eStep::Converted: return "waiting for RS_SupplyDepotUpgradeResource";
    case eStep::Effect: return "waiting for RS_SupplyDepotUseVP and its effect";
    case eStep::Area: return area_.Waiting();
    default: return "";
  }
}

bool CSupplyStage::Step(CBaseCampScene& camp) {
  if (!failure_.empty()) return true;
  if (Locked()) return false;
  // Reflects the scene on entry; the Convert step assigns it anew after opening the panel.
  auto* convert = dynamic_cast<CPanelSupplyDepotConvert*>(camp.getChildByTag(CPanelSupplyDepotConvert::kTag));
  switch (step_) {
    case eStep::Receive: {
      auto* receive = dynamic_cast<CPanelSupplyDepotReceive*>(OpenRegisteredPanel(&camp, CPanelSupplyDepotReceive::kTag));
      if (receive == nullptr) return Fail("the supply depot could not be opened");
      // Equality passes, as all slots may be open at once.
      if (receive->GetOpenSlots() > CPanelSupplyDepotReceive::kSlots) return Fail("more open slots than slots");
      credit_ = Credit();
      receive->ReceiveSupplyItem(nullptr);
      step_ = eStep::Received;
      return false;
    }
    case eStep::Received: {
      // A changed credit is the sign that the supplies have been booked, so the amount had to be
      // saved before the request. Going from 1000 to 1250 is noted as "+250".
      if (Credit() == credit_) return false;
      CPanelSupplyDepotPopup* received = PopupIn(camp, CPanelSupplyDepotPopup::eReceived);
      if (received == nullptr) return Fail("no list of the supplies received");
      received->OnOk(nullptr);
      Note("supplies collected, credit +" + Number(Credit() - credit_));
      // Removed directly if it is still there, so the conversion starts without it.
      if (engine::Node* receive = camp.getChildByTag(CPanelSupplyDepotReceive::kTag)) receive->removeFromParent();
      step_ = eStep::Convert;
      return false;
    }
    case eStep::Convert: {
      convert = dynamic_cast<CPanelSupplyDepotConvert*>(OpenRegisteredPanel(&camp, CPanelSupplyDepotConvert::kTag));
      if (convert == nullptr) return Fail("the conversion could not be opened");
      // Saved before the request; the next step waits until the live count differs from it.
      target_ = SecondGrade();
      engine::Node button;
      button.setTag(kFirstGradeButton);
      convert->ConvertResource(&button);
      auto* popup = dynamic_cast<CPanelSupplyDepotPopup*>(camp.getChildByTag(CPanelSupplyDepotPopup::kTag));
      if (popup == nullptr) return Fail("no conversion popup");
      popup->OnOk(nullptr);
      step_ = eStep::Converted;
      return false;
    }
    case eStep::Converted:
      if (SecondGrade() == target_) return false;
      // Checked after the count has changed, when the popup should have closed by itself.
      if (camp.getChildByTag(CPanelSupplyDepotPopup::kTag)) return Fail("the conversion popup stayed open");
      Note("grade 1 " + Number(target_) + " -> " + Number(SecondGrade()));
      step_ = eStep::Veteran;
      return false;
    case eStep::Veteran: {
      if (convert == nullptr) return Fail("the conversion panel closed");
      convert->ConvertVeteran(nullptr);
      CPanelSupplyDepotPopup* popup = PopupIn(camp, CPanelSupplyDepotPopup::eVpConvert);
      if (popup == nullptr) return Fail("no VP conversion popup");
      // The kind has to be chosen before OK is pressed, since OnOk receives no sender. Credit is
      // saved between the two, just ahead of the request.
      Tap(&CPanelSupplyDepotPopup::OnVPConvert, *popup, kCreditKind);
      credit_ = Credit();
      popup->OnOk(nullptr);
      step_ = eStep::Effect;
      return false;
    }
    case eStep::Effect: {
      // The result popup, not the credit, ends this wait, because it appears after the effect has
      // run.
      auto* result = ChildOf<CPanelPopup_VpConvert>(camp);
      if (result == nullptr) return false;  // the effect runs
      Note("VP into credit +" + Number(Credit() - credit_));
      result->OnOk(nullptr);
      step_ = eStep::Farming;
      return false;
    }
    case eStep::Farming: {
      if (convert == nullptr) return Fail("the conversion panel closed");
      engine::Node icon;
      icon.setTag(0);
      convert->OnTankIconClicked(&icon);
      engine::Node* farming = camp.getChildByTag(CPanelResourceFarming::kTag);
      if (farming == nullptr) return Fail("resource farming did not open");
      // Farming is taken off first and the conversion panel closed after it, so neither remains
      // when the area steps begin.
      farming->removeFromParent();
      convert->keyBackClicked();
      Note("resource farming opened and closed");
      step_ = eStep::Area;
      return false;
    }
    case eStep::Area:
      if (!area_.Step(camp)) return false;
      // The area steps return true on failure as well as success, so their failure text must be
      // looked at before moving to Done. Copying it makes this stage's Failure report it.
      if (!area_.Failure().empty()) return Fail(area_.Failure());
      step_ = eStep::Done;
      return true;
    case eStep::Done:
      return true;
  }
  return true;
}
