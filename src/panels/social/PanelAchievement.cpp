/*
 * Builds one row per achievement record, spreads the rows over four tab lists and drives both
 * kinds of reward. A row's button opens a question whose answer comes back through CallbackMethod,
 * which sends the request; CompleteAchievementReward then applies the result. The total reward
 * goes through a notice in the same way. lists_ holds the rows and their order, and the scroll
 * menus are refilled from it. The gauge, badges and complete count are computed from player state
 * and the rows, so they have to be refreshed after either changes.
 */
#include "panels/social/PanelAchievement.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "data/DataFileMgr.h"
#include "data/DataType.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "panels/social/AchievementRules.h"
#include "panels/social/PanelPopupAchievement.h"
#include "panels/social/ResourceCap.h"
#include "panels/social/RewardQuestion.h"
#include "platform/Macro.h"
#include "protocol/C2GS.h"
#include "state/UserInfoMgr.h"
#include "ui/GaugeBar.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/UIGenerator.h"
#include "ui/rows/ItemIcon.h"

namespace {

constexpr int kHelpTitle = 11218, kHelpText = 11219, kTotalTitle = 110, kLevelTitle = 12105;  // UI
constexpr int kCompleteFormat = 11217;                                                         // UI
constexpr int kTotalText = 12100;                                                              // system
constexpr CapQuestionTypes kCapQuestionTypes{0, 0, 0};
constexpr int kPopupZ = 100;
constexpr const char* kGaugeArt = "image_common_gauge_gauge_achv_graph";

const CDataFileLoader& Data() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const _sAchievementData* Record(int achievement) {
  return static_cast<const _sAchievementData*>(Data().GetDataDeposit().GetData(achievement, eDataType_Achievement));
}

// The art of a total-reward step (1 to 7).
std::string StepArt(int step) {
  const char* side = step == 7 ? "top" : step == 3 || step == 4 ? "right" : "left";
  return std::string("image_basecamp_building_headquters_achievement_reward_") + side;
}

// The sender may be a button nested inside the row, so the search climbs the parents until it
// meets a row; null when there is none above it.
CAchievementMenuItem* RowOf(engine::Ref* sender) {
  for (auto* node = dynamic_cast<engine::Node*>(sender); node; node = node->getParent()) {
    if (auto* row = dynamic_cast<CAchievementMenuItem*>(node)) return row;
  }
  return nullptr;
}

}  // namespace

CPanelAchievement* CPanelAchievement::create(CSceneBase* scene) {
  auto* panel = new CPanelAchievement;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelAchievement::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);
  // The rows come first: the gauge's complete count and the badges are both read from lists_, and
  // would show nothing done or takeable if it were still empty.
  LoadAchievementListInfo();
  InitAchievementGauge();
  ShowAchievementTabAtIndex(0);
  UpdateNotify();
  return true;
}

void CPanelAchievement::HandlerRegisterStep() {
  // The four tab controls share one handler, which tells them apart by the sender's tag.
  for (uint16_t tab = ePlayerTab; tab <= eBattleTab; ++tab) {
    RegisterHandler(tab, engine::menuSelector(&CPanelAchievement::OnOpenTab));
  }
  RegisterHandler(eTotalRewardControl, engine::menuSelector(&CPanelAchievement::OnTakeTotalReward));
  RegisterHandler(eHelpControl, engine::menuSelector(&CPanelAchievement::OnOpenHelp));
  RegisterHandler(eRowControl, engine::menuSelector(&CPanelAchievement::OnAchievementItemSelected));
}

void CPanelAchievement::OnOpenTab(engine::Ref* sender) {
  auto* item = dynamic_cast<engine::Node*>(sender);
  // Tags 1 to 4 become tab indexes 0 to 3; a sender with another tag is ignored.
  if (item && item->getTag() >= 1 && item->getTag() <= kTabs) ShowAchievementTabAtIndex(item->getTag() - 1);
}

void CPanelAchievement::ShowAchievementTabAtIndex(int tab) {
  if (engine::Node* covers = FindByTagPath(this, {eContent, eTabs})) {
    // The open tab's own cover is hidden and the others shown: for tab 0 that is the child tagged
    // 1.
    for (engine::Node* child : covers->getChildren()) child->setVisible(child->getTag() != tab + 1);
  }
  CMacro::SelectComboItem(FindByTagPath(this, {eContent, eLists}), eFirstList + tab);
}

void CPanelAchievement::LoadAchievementListInfo() {
  for (int key = 0; key < kAchievements; ++key) {
    const _sAchievementData* record = Record(key);
    // reserved0 serves as the tab index here, so a value of 4 or more is dropped before it could
    // index past lists_.
    if (record == nullptr || record->reserved0 >= kTabs) continue;
    CAchievementMenuItem* row = CAchievementMenuItem::create(record->id, this, GetControlHandler(eRowControl));
    if (row == nullptr) continue;
    // The tag carries the achievement index from here on: sorting, the record lookup and the
    // reward request all read it back.
    row->setTag(record->id);
    lists_[record->reserved0].push_back(row);
  }
  UpdateSortList();
}

void CPanelAchievement::UpdateSortList() {
  for (int tab = 0; tab < kTabs; ++tab) {
    auto& list = lists_[tab];
    // Stable: rows of one status keep the order of their achievement index.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->getTag() < b->getTag(); });
    // Sorting by status second makes it the main key. Statuses appear in the numeric order of the
    // reward state enum, so renumbering that enum would reorder the lists.
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->GetRewardState() < b->GetRewardState(); });
    auto* menu = FindAs<CCScrollMenu>(this, {eContent, eLists, eFirstList + tab});
    if (menu == nullptr) continue;
    // The same row objects are taken out and put back in the new order; the references in lists_
    // keep them alive in between.
    menu->removeAllChildren();
    for (const auto& row : list) menu->addChild(row.get(), 0, row->getTag());
    menu->setScrollOffset(0);
  }
}

// The pointers are borrowed from lists_ and their order is that of the last sort; a tab out of
// range gives an empty vector.
std::vector<CAchievementMenuItem*> CPanelAchievement::Rows(int tab) const {
  std::vector<CAchievementMenuItem*> rows;
  if (tab < 0 || tab >= kTabs) return rows;
  for (const auto& row : lists_[tab]) rows.push_back(row.get());
  return rows;
}

void CPanelAchievement::UpdateNotify() {
  for (int tab = 0; tab < kTabs; ++tab) {
    const bool takeable = std::any_of(lists_[tab].begin(), lists_[tab].end(), [](const auto& row) {
      return row->GetRewardState() == CAchievementMenuItem::eReward_Ready;
    });
    if (engine::Node* badge = FindByTagPath(this, {eContent, eBadge + tab})) badge->setVisible(takeable);
  }
}

void CPanelAchievement::OnOpenHelp(engine::Ref*) {
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kHelpTitle), UiText(kHelpText), nullptr, 0,
            nullptr);
}

void CPanelAchievement::OnTakeTotalReward(engine::Ref*) {
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kTotalTitle), SystemText(kTotalText), nullptr,
            eTotalNotice, this);
}

void CPanelAchievement::InitAchievementGauge() {
  engine::Node* content = getChildByTag(eContent);
  if (content == nullptr) return;
  if (CGaugeBar* gauge = CUIGenerator::CreateGaugeBar(content, eGauge, 88.6f, 47.5f, 0, 0, 0, 0, kGaugeArt, false)) {
    // The bar is turned a quarter and starts at zero; RefreshAchievementGauge below finds it again
    // by its tag and sets the real value.
    gauge->setRotation(-90);
    gauge->initGauage(0);
    content->addChild(gauge, 0, eGauge);
  }
  for (int step = 1; step <= int(std::size(kTotalRewardSteps)); ++step) {
    // The amounts are written once, since they are constants; later refreshes only show or hide
    // these labels.
    SetLabelAt(content, {eStepLabel + step}, std::to_string(kTotalRewardSteps[step - 1].amount));
  }
  RefreshAchievementGauge();
}

void CPanelAchievement::RefreshAchievementGauge() {
  engine::Node* content = getChildByTag(eContent);
  if (content == nullptr) return;
  const _sUserAchievementInfo& info = User().achievement;
  const AchievementGauge gauge = GaugeOf(info.Points, info.PendingPoints);
  SetLabelAt(content, {ePoints}, std::to_string(info.Points) + "P");
  // The bar shows the reached value worked out by GaugeOf, while the label above shows the
  // player's raw points.
  if (auto* bar = dynamic_cast<CGaugeBar*>(content->getChildByTag(eGauge))) bar->initGauage(float(gauge.reached));
  bool takeable = false;
  for (int step = 1; step <= int(std::size(kTotalRewardSteps)); ++step) {
    const eStepState state = StepStateOf(gauge, kTotalRewardSteps[step - 1].threshold);
    takeable = takeable || state == eStepState::Takeable;
    const char* end = state == eStepState::Taken ? "_d.png" : state == eStepState::Takeable ? "_s.png" : "_n.png";
    // Step sprites are tagged 1701 to 1707, right after the points label at 1700. Step 3, when
    // takeable, gets the "right" art with the ending "_s.png".
    SetFrameAt(content, {ePoints + step}, StepArt(step) + end);
    if (engine::Node* label = content->getChildByTag(eStepLabel + step)) label->setVisible(state != eStepState::Taken);
  }
  // One button serves all seven steps, so a single takeable step is enough to enable it.
  if (auto* button = FindAs<engine::MenuItem>(content, {eTotalMenu, eTotalButton})) button->setEnabled(takeable);
  int complete = 0;
  for (const auto& list : lists_) {
    // Counted over all four tabs, so the label does not depend on the tab shown.
    complete += int(std::count_if(list.begin(), list.end(), [](const auto& row) {
      return row->GetRewardState() == CAchievementMenuItem::eReward_AllDone;
    }));
  }
  SetLabelAt(content, {eCompleteCount}, FormatUiText(kCompleteFormat, {complete}));
}

void CPanelAchievement::OnAchievementItemSelected(engine::Ref* sender) {
  CAchievementMenuItem* row = RowOf(sender);
  if (row == nullptr) return;
  // Remembered before the checks because the question is answered later, and CallbackMethod and
  // CompleteAchievementReward both work on this row.
  selected_ = row;
  const _sAchievementData* record = Record(row->getTag());
  // A level past the record's entries has no reward to read: the achievement is complete.
  if (record == nullptr || row->GetStep() >= std::size(record->steps)) return;
  const uint16_t itemId = record->steps[row->GetStep()].rewardItem;
  const _sItemData* item = Data().GetItemData(itemId);
  if (item == nullptr) return;
  const eResourceCap cap = CheckResourceAmount(item, User());
  // A reward that meets a resource cap gets its own question instead of the usual popup. Both are
  // given eLevelQuestion and this panel, so either answer ends up in the same branch of
  // CallbackMethod.
  if (cap != eCap_None) {
    AskBeforeReward(GetSceneBase(), *item, cap, kCapQuestionTypes, eLevelQuestion, this);
    return;
  }
  CSceneBase* scene = GetSceneBase();
  CPanelPopup_Achievement* popup = scene ? CPanelPopup_Achievement::create(scene) : nullptr;
  if (popup == nullptr) return;
  popup->OpenPopupPanel(UiText(kLevelTitle), ItemIconFrame(*item), std::to_string(item->amount),
                        eLevelQuestion, this);
  scene->addChild(popup, kPopupZ);
}

void CPanelAchievement::CallbackMethod(unsigned long id, void* data) {
  if (id == eLevelQuestion) {
    // Only an answer of 1 sends the request; a null answer or another value leaves everything as
    // it was.
    if (!selected_ || !data || *static_cast<int*>(data) != 1) return;
    // The step goes out counted from one: a row whose GetStep() is 0 asks for level 1.
    SendGameRequest(&C2GS::Proxy::RQ_AchievementReward, static_cast<uint8_t>(selected_->getTag()),
                    static_cast<uint8_t>(selected_->GetStep() + 1));
  } else if (id == eTotalNotice) {
    // The notice offers no choice to examine, so its callback sends the request whatever data
    // holds.
    SendGameRequest(&C2GS::Proxy::RQ_AchievementTotalReward);
  }
}

void CPanelAchievement::CompleteAchievementReward(uint8_t, uint16_t item, uint32_t total) {
  // The order matters: the reward is stored and the row moved to its next level before the gauge,
  // badges and lists are recomputed from them. Run earlier, they would still show the level just
  // taken. The final sort also scrolls every list back to the top.
  StoreAchievementReward(item, total, User());
  // The selected row moves on (the reply's achievement index is not read).
  if (selected_) selected_->ChangeNextAchievement();
  RefreshAchievementGauge();
  UpdateNotify();
  UpdateSortList();
}
