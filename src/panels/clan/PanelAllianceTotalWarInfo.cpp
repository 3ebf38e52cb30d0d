/*
 * Fills three tabs of war information. The two reward tabs are written once during setup, from
 * constant tables and the clan's standing in the user state. The record tab works in two parts:
 * its button sends a request, and SetBattleRecord later switches to the tab and builds the rows
 * from the log it is given. The remaining buttons lead to the ranking or back to the war panel,
 * and close this one.
 */
#include "panels/clan/PanelAllianceTotalWarInfo.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/Singleton.h"
#include "engine/ScrollView.h"
#include "panels/clan/BattleRecordNode.h"
#include "panels/clan/PanelAllianceTotalWar.h"
#include "panels/clan/TwoObjectAlign.h"
#include "panels/clan/WarTexts.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "protocol/C2GS.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"

namespace {

constexpr int kTopRankFormat = 13222, kRankFormat = 13223;  // UI

// The result rewards: icon and label tags with their amounts.
constexpr struct { int icon, label, amount; } kResultRewards[] = {{2110, 2111, 350}, {2120, 2121, 150}, {2130, 2131, 50}};

// The season reward table: the caption (UI format, number; 0 none) and the two values' labels.
constexpr struct { int caption, format, number, first, firstValue, second, secondValue; } kSeasonRewards[] = {
    {2250, kTopRankFormat, 1, 2231, 1500, 2232, 30}, {2251, kTopRankFormat, 2, 2241, 1000, 2242, 25},
    {2252, kTopRankFormat, 3, 2233, 750, 2234, 20},  {2253, kRankFormat, 5, 2243, 500, 2244, 5},
    {2254, kRankFormat, 10, 2235, 200, 2236, 4},     {2255, kRankFormat, 30, 2245, 100, 2246, 3},
    {2256, kRankFormat, 60, 2237, 100, 2238, 2},     {0, 0, 0, 2247, 10, 2248, 0}};

// A label of the season table, in either of its groups or on the tab itself.
void SetTableLabel(engine::Node* tab, int tag, const std::string& text) {
  // Tries the two groups in turn and stops at the first that holds the tag; the tab itself is the
  // last resort. The reward table therefore need not say which group a label is in.
  for (int group : {2230, 2240}) {
    if (SetLabelAt(tab, {group, tag}, text)) return;
  }
  SetLabelAt(tab, {tag}, text);
}

}  // namespace

CPanelAllianceTotalWarInfo* CPanelAllianceTotalWarInfo::create(CSceneBase* scene) {
  auto* panel = new CPanelAllianceTotalWarInfo;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelAllianceTotalWarInfo::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  SetFullScreen(true);  // the bottom menu's extra row hides while it is open
  SetResultReward();
  SetSeasonReward();
  // Comes after both reward tabs are filled, so the panel opens on a finished result tab.
  SelectedInfoTab(eResultTab);
  return true;
}

void CPanelAllianceTotalWarInfo::HandlerRegisterStep() {
  RegisterHandler(eResultReward, engine::menuSelector(&CPanelAllianceTotalWarInfo::OnResultReward));
  RegisterHandler(eSeasonReward, engine::menuSelector(&CPanelAllianceTotalWarInfo::OnSeasonReward));
  RegisterHandler(eBattleRecord, engine::menuSelector(&CPanelAllianceTotalWarInfo::OnBattleRecord));
  RegisterHandler(eRanking, engine::menuSelector(&CPanelAllianceTotalWarInfo::OnRankingInfo));
  RegisterHandler(eTotalWarInfo, engine::menuSelector(&CPanelAllianceTotalWarInfo::OnTotalWarInfo));
  RegisterHandler(eBattleInfo, engine::menuSelector(&CPanelAllianceTotalWarInfo::OnBattleInfo));
}

// Null when the layout lacks the tab, which callers check. The const_cast is there because the
// lookup takes a non-const node.
engine::Node* CPanelAllianceTotalWarInfo::Tab(int tab) const {
  return FindByTagPath(const_cast<CPanelAllianceTotalWarInfo*>(this), {eContent, eSwitch, tab});
}

// The page switch and the tab buttons are separate nodes that share the same tab numbers; both are
// set here so they can't disagree.
void CPanelAllianceTotalWarInfo::SelectedInfoTab(int tab) {
  CMacro::SelectComboItem(FindByTagPath(this, {eContent, eSwitch}), tab);
  CMacro::SelectTapItem(FindByTagPath(this, {eContent, eTabs}), tab);
}

void CPanelAllianceTotalWarInfo::SetResultReward() {
  engine::Node* tab = Tab(eResultTab);
  if (tab == nullptr) return;
  SetLabelAt(tab, {2100}, SystemText(12900));
  SetLabelAt(tab, {2101}, SystemText(12901));
  for (const auto& reward : kResultRewards) {
    if (SetLabelAt(tab, {reward.label}, "x " + std::to_string(reward.amount))) {
      // Centring the icon and label as a pair depends on the label's width, so it follows the text
      // and is skipped if there is no label.
      TwoObjectCenterAlign(tab->getChildByTag(reward.icon), tab->getChildByTag(reward.label), 5);
    }
  }
}

// Reads the standing as it is when the panel opens; nothing here refreshes it later while the
// panel stays open.
void CPanelAllianceTotalWarInfo::SetSeasonReward() {
  engine::Node* tab = Tab(eSeasonTab);
  if (tab == nullptr) return;
  const CUserInfoMgr& user = *singleton<CUserInfoMgr>::InstancePtr();
  const _sClan_ATW_Info& war = user.clanMain.AllianceWar;
  SetLabelAt(tab, {2200}, SystemText(12902));
  SetLabelAt(tab, {2201}, SystemText(12903));
  SetLabelAt(tab, {2210}, WarRankingText(war.RankingValue, user.atwOpponentCount));
  if (SetLabelAt(tab, {2221}, "+" + std::to_string(war.RecordCounters[4]))) {
    TwoObjectCenterAlign(tab->getChildByTag(2220), tab->getChildByTag(2221), 2);
  }
  for (const auto& row : kSeasonRewards) {
    // The first row, for example, puts 1 into the caption format for label 2250, then writes 1500
    // to 2231 and 30 to 2232. The last row has caption 0, so just its values 10 and 0 are written.
    if (row.caption != 0) SetTableLabel(tab, row.caption, FormatUiText(row.format, {row.number}));
    SetTableLabel(tab, row.first, std::to_string(row.firstValue));
    SetTableLabel(tab, row.second, std::to_string(row.secondValue));
  }
}

// Leaves the current tab showing; the switch to the record tab is made by SetBattleRecord.
void CPanelAllianceTotalWarInfo::OnBattleRecord(engine::Ref*) { SendGameRequest(&C2GS::Proxy::RQ_ClanATW_BattleLog); }

// Replaces the whole list on each call, so a repeated request does not double the rows.
void CPanelAllianceTotalWarInfo::SetBattleRecord(const protocol::OrderedMap<unsigned short, _sATW_BattleLog_Node>& log) {
  SelectedInfoTab(eRecordTab);
  engine::Node* tab = Tab(eRecordTab);
  if (tab == nullptr) return;
  SetLabelAt(tab, {eRecordTitle}, SystemText(12904));
  auto* view = dynamic_cast<engine::ScrollView*>(tab->getChildByTag(eRecordList));
  if (view == nullptr) return;
  engine::Node* container = view->getContainer();
  container->removeAllChildren();
  container->setContentSize(view->getViewSize());
  // Holds pointers into the log instead of copies; they are needed no longer than this call,
  // during which the log stays alive.
  std::vector<std::pair<uint16_t, const _sATW_BattleLog_Node*>> records;
  for (const auto& [sequence, record] : log) records.emplace_back(sequence, &record);
  // Sorts by the sequence key, lowest first, so the lowest number becomes the top row whatever
  // order the log iterates in.
  std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Never less than the view's height, so a short log still starts at the top and not at the
  // bottom of the view.
  const float height = std::max(static_cast<float>(records.size()) * CBattleRecordNode::kRowHeight,
                                view->getViewSize().height);
  for (size_t i = 0; i < records.size(); ++i) {
    CBattleRecordNode* row = CBattleRecordNode::create(view, *records[i].second, records[i].first);
    if (row == nullptr) continue;  // its place stays empty
    // Positions count from the bottom, so each row is measured down from the top: the first lies
    // one row height and 1.5 below it, the second two row heights and 1.5.
    row->setPosition({0, height - (static_cast<float>(i + 1) * CBattleRecordNode::kRowHeight + 1.5f)});
    container->addChild(row);
  }
  container->setContentSize({view->getViewSize().width, height});
  // A view of 400 with content of 1000 needs an offset of -600 to show the top; content as tall as
  // the view gives 0.
  view->setContentOffset({0, view->getViewSize().height - height}, false);  // the first row at the top
}

void CPanelAllianceTotalWarInfo::OnRankingInfo(engine::Ref*) {
  OpenRegisteredPanel(GetSceneBase(), IPanelAllianceTotalWarRanking::kTag);
  Close();
}

void CPanelAllianceTotalWarInfo::OnBattleInfo(engine::Ref*) {
  if (CSceneBase* scene = GetSceneBase()) {
    if (auto* war = dynamic_cast<CPanelAllianceTotalWar*>(scene->getChildByTag(CPanelAllianceTotalWar::kTag))) {
      // Leads back to the battle by turning the war panel, if it is still in the scene, to the
      // enemy clan; that also redraws it and clears its selection.
      war->SetClanView(false);
    }
  }
  Close();
}
