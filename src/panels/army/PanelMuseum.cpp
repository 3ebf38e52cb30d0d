/*
 * Shows two books of units on the same card list: the museum, with what the player has collected
 * and been rewarded for, and the season's normal and bonus lists. Both turn table data into spec
 * ids, hand them to MakeCards and then call UpdateUnitList for the rows. The museum requests its
 * info on entering, and ReLoadUnitList builds its cards and applies the stored states. The season
 * list rebuilds itself at each switch and holds the switch button for a second. Each book keeps
 * its nation filter in a static that outlasts the panel.
 */
#include "panels/army/PanelMuseum.h"

#include <vector>

#include "app/BaseCampPanels.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/UnitRecords.h"
#include "engine/Actions.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "state/TutorialHook.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/UnitCardView.h"
#include "ui/rows/UnitMenuItem.h"

namespace {

constexpr int kCountText = 11403;  // UI text, a format of two numbers
constexpr uint8_t kHighestListedType = 3;

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

const CDataDeposit& Tables() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetDataDeposit(); }

}  // namespace

uint8_t CPanelMuseum::nation_ = CMuseumCardList::kAllNations;
uint8_t CPanelSeasonUnitList::nation_ = CMuseumCardList::kAllNations;

CPanelMuseum* CPanelMuseum::create(CSceneBase* scene) {
  auto* panel = new CPanelMuseum;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelMuseum::initWithSceneBase(CSceneBase* scene) {
  if (!initBook(scene, kLayout)) return false;
  SetFullScreen(true);
  ChangeComboItemType(kAllTypes);
  ChangeComboItemNation(nation_);
  return true;
}

void CPanelMuseum::onEnterTransitionDidFinish() {
  CMuseumCardList::onEnterTransitionDidFinish();
  SendGameRequest(&C2GS::Proxy::RQ_UserMuseumInfo);
}

void CPanelMuseum::InitUnitList() {
  std::vector<uint16_t> specs;
  const unsigned short count = Tables().GetSize(eDataType_UnitSpec);
  // Locations count from 1, so the last one is count itself: 3 records are read at 1, 2 and 3. A
  // location without a record is skipped.
  for (unsigned short n = 1; n <= count; ++n) {
    const auto* spec = static_cast<const _sUnit_Spec_Data*>(Tables().GetDataByLoc(n, eDataType_UnitSpec));
    if (spec && spec->unitType <= kHighestListedType && spec->museumListed != 0) specs.push_back(spec->id);
  }
  MakeCards(specs);
}

// The cards have to exist before the rows are updated, and the tutorial starts last, once the list
// is in place.
void CPanelMuseum::ReLoadUnitList() {
  InitUnitList();
  UpdateUnitList();
  if (TutorialHook::GetEnableTutorial(kTutorial)) TutorialHook::Start(kTutorial);
}

void CPanelMuseum::OnTypeChanged() {
  CMacro::SelectComboItem(FindByTagPath(this, {1000, 1300, 1310}), type_);
}

void CPanelMuseum::UpdateUnitList() {
  // The base refreshes the rows first, because the loop below pairs row i with shown card i.
  CMuseumCardList::UpdateUnitList();
  const UnitCardList shown = Shown();
  int collected = 0, received = 0;
  for (size_t i = 0; i < shown.size() && i < rows_.size(); ++i) {
    CMuseumMenuItem* row = rows_[i];
    const uint8_t state = User().GetMuseumUnitState(shown[i]->GetDBInfo().SpecID);
    // The comparisons add 0 or 1. A rewarded unit counts in both totals: of 10 shown units, 6
    // collected with 4 of them rewarded give 6 of 10 and 4 of 10.
    collected += state > eNotCollected;
    received += state == eRewarded;
    if (state == eNotCollected) {
      row->Lock();
      // A locked row gets neither the reward mark nor the notice.
      continue;
    }
    row->UnLock();
    if (state == eRewarded) row->setRewardCompleted(true);
    auto* view = dynamic_cast<CUnitCardView*>(row->GetContent()->getChildByTag(3));
    if (view && state == eRewardWaiting) view->SetIsNotify(true);
  }
  const int kinds = static_cast<int>(shown.size());
  SetLabelAt(this, {1000, 1300, 1320}, FormatUiText(kCountText, {collected, kinds}));
  SetLabelAt(this, {1000, 1300, 1330}, FormatUiText(kCountText, {received, kinds}));
  OnTypeChanged();
}

void CPanelMuseum::OnRecievedReward() {
  if (selected_) selected_->setRewardCompleted(true);
  if (CSceneBase* scene = GetSceneBase(); scene && selected_) {
    if (engine::Node* detail = scene->getChildByTag(IPanelUnitDetailInfo::kTag)) {
      // The old detail is removed before the new one opens, since the scene finds it by its tag
      // and two would share it.
      scene->removeChild(detail);
      OpenDetailInfo();  // the kind again: its reward shows received
    }
  }
  UpdateUnitList();
}

CPanelSeasonUnitList* CPanelSeasonUnitList::create(CSceneBase* scene) {
  auto* panel = new CPanelSeasonUnitList;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelSeasonUnitList::initWithSceneBase(CSceneBase* scene) {
  if (!initBook(scene, kLayout)) return false;
  ChangeComboItemType(kAllTypes);
  ChangeComboItemNation(nation_);
  // Comes after the type and nation are set, because it makes the cards and updates the rows at
  // once.
  SelectList(0);
  return true;
}

void CPanelSeasonUnitList::HandlerRegisterStep() {
  CMuseumCardList::HandlerRegisterStep();
  RegisterHandler(eSwitch, engine::menuSelector(&CPanelSeasonUnitList::OnSwitchList));
}

void CPanelSeasonUnitList::EnableSwitch(bool enabled) {
  engine::Node* menu = FindByTagPath(this, {2000, 2100});
  if (menu == nullptr) return;
  for (engine::Node* child : menu->getChildren()) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(child)) item->setEnabled(enabled);
  }
}

// One enabled item is enough for true; a layout without the menu gives false.
bool CPanelSeasonUnitList::IsSwitchEnabled() {
  engine::Node* menu = FindByTagPath(this, {2000, 2100});
  if (menu == nullptr) return false;
  for (engine::Node* child : menu->getChildren()) {
    if (auto* item = dynamic_cast<engine::MenuItem*>(child); item && item->isEnabled()) return true;
  }
  return false;
}

// Kind 0 is the normal list and any other value the bonus list. The switch is disabled before the
// rebuild and comes back one second after it.
void CPanelSeasonUnitList::SelectList(uint8_t kind) {
  EnableSwitch(false);
  kind_ = kind;
  const auto& list = kind == 0 ? Tables().GetSeasonNormalUnitData() : Tables().GetSeasonBonusUnitData();
  MakeCards(std::vector<uint16_t>(list.begin(), list.end()));
  UpdateUnitList();
  // The button of the other list shows; the titles name this one.
  if (engine::Node* menu = FindByTagPath(this, {2000, 2100})) {
    // A button's tag is the list it opens, and OnSwitchList passes it back here. While list 0
    // shows, only the button with tag 1 is visible.
    for (engine::Node* child : menu->getChildren()) child->setVisible(child->getTag() == (kind == 0 ? 1 : 0));
  }
  CMacro::SelectComboItem(FindByTagPath(this, {1000, 1100, 1110}), kind);
  CMacro::SelectComboItem(FindByTagPath(this, {1000, 1300, 1310}), kind);
  // Drops a pending re-enable from an earlier call. Without this, a second call 0.6 seconds after
  // the first would have its switch enabled after 0.4 seconds instead of a full one. It stops
  // every action running on this panel, so another action started on the panel would end here too.
  stopAllActions();
  runAction(engine::Sequence::create({engine::DelayTime::create(1.0f), engine::CallFunc::create([this] { EnableSwitch(true); })}));
}

void CPanelSeasonUnitList::OnSwitchList(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::MenuItem*>(sender);
  // The enabled state is tested here too, so a call that arrives during the pause changes nothing.
  if (item == nullptr || !item->isEnabled()) return;
  SelectList(item->getTag() == 0 ? 0 : 1);
}
