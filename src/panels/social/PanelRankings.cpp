/*
 * Fills the two ranking lists and runs the popup for a reached grade. Both lists get layout and
 * title from InitList; the top rankers are added when SetTopRanker is called with them, while the
 * grade list is built during init from kRankingGradeTable and then marked with the player's grade.
 * Grades count from 0 for the lowest, whereas icon numbers count from 1 and row tags run the other
 * way, so the code converts between the three. The popup moves from style 1 to style 2 and then
 * closes.
 */
#include "panels/social/PanelRankings.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "data/Singleton.h"
#include "data/TextFormat.h"
#include "data/records/RankingRecords.h"
#include "engine/MenuItemSprite.h"
#include "engine/Sprite.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "panels/social/RankingGrades.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/UIGenerator.h"
#include "ui/rows/RankingUserMenuItem.h"
#include "ui/rows/RowParts.h"

namespace {

// A grade is added to this base to get its name: grade 3 reads UI text 133.
constexpr int kGradeNames = 130, kScoreFormat = 12401;  // UI, + grade
constexpr int kGradeReached = 11798;                     // system
constexpr _tagRGBA kStepColor = rows::rgb(195, 208, 212), kRewardColor = rows::rgb(248, 188, 6);
constexpr float kRewardX[4] = {42, 60.5f, 77, 93};

// Names sit in fixed-size buffers that may be full and lack a terminator; strnlen keeps the read
// within the given size.
std::string Bounded(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }
std::string Number(long long value) { return std::to_string(value); }

}  // namespace

void CRankingListPanel::HandlerRegisterStep() {
  RegisterHandler(eCloseControl, engine::menuSelector(&CRankingListPanel::OnClose));
}

bool CRankingListPanel::InitList(CSceneBase* scene, const char* title) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  if (engine::Node* content = getChildByTag(eContent)) rows::AddSprite(content, 0, title, {3.5f, 97.5f, 0, 100});
  return true;
}

CPanelTopRanking* CPanelTopRanking::create(CSceneBase* scene) {
  auto* panel = new CPanelTopRanking;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelTopRanking::initWithSceneBase(CSceneBase* scene) {
  return InitList(scene, "image_basecamp_ui_operationarea_ui_top_ranker.png");
}

void CPanelTopRanking::SetTopRanker(const protocol::OrderedMap<unsigned short, _sUserRankingInfo>& rankers) {
  auto* list = FindAs<CCScrollMenu>(this, {eContent, eList});
  // An empty result leaves the list as it is.
  if (list == nullptr || rankers.empty()) return;
  // Holds pointers into the caller's map, good only for the length of this call, which spares
  // copying the records for the sort.
  std::vector<std::pair<unsigned short, const _sUserRankingInfo*>> sorted;
  for (const auto& [rank, info] : rankers) sorted.emplace_back(rank, &info);
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // Taken by reference to keep the array type, so that sizeof gives the buffer's size; a plain
  // auto would decay to a pointer and give the pointer's size.
  const auto& own = singleton<CUserInfoMgr>::InstancePtr()->basic.Profile.Name;
  const std::string nickname = Bounded(own, sizeof own);
  for (const auto& [rank, info] : sorted) {
    CPVPUserMenuItem* row = CPVPUserMenuItem::create(CPVPUserMenuItem::ePopupType_TopRanking, info, 0);
    if (row == nullptr) continue;
    // The player's own row is recognised by name alone, with both names bounded the same way.
    if (Bounded(info->Head.Name, sizeof info->Head.Name) == nickname) row->SetVisibleRankFrame(true);
    list->addChild(row, 0, rank);
  }
  list->setScrollOffset(0);
}

CPanelRankingReward* CPanelRankingReward::create(CSceneBase* scene) {
  auto* panel = new CPanelRankingReward;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelRankingReward::initWithSceneBase(CSceneBase* scene) {
  if (!InitList(scene, "image_basecamp_ui_operationarea_ui_ranking_reward.png")) return false;
  // Needs the layout loaded by InitList, since it looks up the list node in it.
  InitRankingStep();
  return true;
}

void CPanelRankingReward::InitRankingStep() {
  // The sheets come first because the sprites below are created by frame name.
  rows::LoadSheets({"ui/image/basecamp/ui/operationarea/ui.plist", "ui/image/common/topranker/topranker.plist"});
  auto* list = FindAs<CCScrollMenu>(this, {eContent, eList});
  if (list == nullptr) return;
  for (int i = 1; i <= kRankingGrades; ++i) {
    // Row tag i and grade number n run in opposite directions. With 16 grades, i = 1 gives n = 16,
    // table entry 15 and icon 16; i = 16 gives n = 1, entry 0 and icon 01.
    const int n = kRankingGrades + 1 - i;  // the highest grade first
    const RankingGrade& grade = kRankingGradeTable[n - 1];
    engine::MenuItemSprite* row =
        CUIGenerator::CreateButton(list, i, 0, 0, 0, 0, 0.5f, 0.5f, "image_basecamp_ui_operationarea_ui_pvp_ranking_reward_bg",
                                   nullptr, nullptr, "", 22, kStepColor);
    if (row == nullptr) continue;
    // The row is made as a button but only displays data, so it is disabled to take no presses.
    row->setEnabled(false);
    rows::AddSprite(row, 0, FormatText("image_basecamp_ui_operationarea_ui_ranking_icon_%02d.png", {n}).c_str(), {10, 50});
    rows::AddSprite(row, 0, FormatText("image_basecamp_ui_operationarea_ui_ranking_title_%02d.png", {n}).c_str(),
                    {22.5f, 78, 0, 50});
    // Each row gets the mark hidden; SetNowRankGrade later finds the player's row by tag and shows
    // it.
    if (engine::Node* now = rows::AddSprite(row, eNowRank, "image_basecamp_ui_operationarea_ui_pvp_ranking_reward_now_rank.png", {50, 50})) {
      now->setVisible(false);
    }
    rows::AddSprite(row, 0, "image_common_topranker_topranker_score_icon.png", {22.6f, 53});
    rows::AddLabel(row, eScore, FormatUiText(kScoreFormat, {int(grade.score)}), {27, 53, 0, 50},
                   {22, kStepColor, engine::TextHAlignment::Left});
    rows::AddSprite(row, 0, "image_basecamp_ui_operationarea_ui_limit_person.png", {98, 53, 100, 50});
    // A grade with 0 holders gets no number label, so eHolders may be absent from a row.
    if (grade.holders != 0) {
      rows::AddLabel(row, eHolders, Number(grade.holders), {93, 53, 100, 50}, {22, kStepColor, engine::TextHAlignment::Right});
    }
    for (int k = 0; k < 4; ++k) {
      rows::AddLabel(row, eFirstReward + k, Number(grade.rewards[k]), {kRewardX[k], 19.3f}, {26, kRewardColor});
    }
    list->addChild(row, 0, i);
  }
  list->setScrollOffset(0);
  // Must follow the loop: the mark is looked up through the rows just added to the list.
  SetNowRankGrade();
}

void CPanelRankingReward::SetNowRankGrade() {
  const uint8_t grade = singleton<CUserInfoMgr>::InstancePtr()->ranking.Entries[1].Grade;
  if (grade >= kRankingGrades) return;
  // Turns the 0-based grade into the row tag: of 16 grades, grade 0 is row 16 and grade 15 is row
  // 1. A larger grade has returned above, before it could give tag 0 or a negative one.
  if (engine::Node* now = FindByTagPath(this, {eContent, eList, kRankingGrades - grade, eNowRank})) now->setVisible(true);
}

CPanelPopup_RankingReward* CPanelPopup_RankingReward::create(CSceneBase* scene, unsigned long callbackId,
                                                             ICallBackHandler* handler, uint8_t grade) {
  auto* popup = new CPanelPopup_RankingReward;
  return engine::finishCreate(popup, popup->initWithSceneBase(scene, callbackId, handler, grade));
}

bool CPanelPopup_RankingReward::initWithSceneBase(CSceneBase* scene, unsigned long callbackId,
                                                  ICallBackHandler* handler, uint8_t grade) {
  if (!InitWithLayout(scene, kLayout)) return false;
  callbackId_ = callbackId;
  handler_ = handler;
  // Comes after the layout is loaded, because setStyle shows, hides and fills the children it
  // created.
  SetGrade(grade);
  return true;
}

void CPanelPopup_RankingReward::HandlerRegisterStep() {
  RegisterHandler(eConfirmControl, engine::menuSelector(&CPanelPopup_RankingReward::OnConfirm));
}

void CPanelPopup_RankingReward::SetGrade(uint8_t grade) {
  // Stored before setStyle, which reads it to fill the texts. Going back to style 1 makes a new
  // grade start from its announcement, even if the rewards were on show.
  grade_ = grade;
  setStyle(1);
}

void CPanelPopup_RankingReward::onEnter() {
  CKitPanel::onEnter();
  // A grade the table lacks has nothing to announce: the popup goes on the next frame.
  if (grade_ >= kRankingGrades) scheduleOnce(&CPanelPopup_RankingReward::CloseNow, 0);
}

void CPanelPopup_RankingReward::CloseNow(float) { Close(); }

void CPanelPopup_RankingReward::setStyle(int style) {
  style_ = style;
  // The style number doubles as the tag of its view, so direct children with any other tag are
  // hidden.
  for (engine::Node* child : getChildren()) child->setVisible(child->getTag() == style);
  engine::Node* view = getChildByTag(style);
  // A grade outside the table stops here, before it could index past the end of
  // kRankingGradeTable; the view is switched but not filled.
  if (view == nullptr || grade_ >= kRankingGrades) return;
  if (style == 1) {
    const std::string name = UiText(kGradeNames + grade_);
    SetLabelAt(view, {eGradeName}, name);
    SetLabelAt(view, {eGradeText}, FormatSystemText(kGradeReached, {name}));
    // Icon files count from 1, so grade 3 uses icon 04.
    SetFrameAt(view, {eGradeIcon}, FormatText("image_basecamp_ui_operationarea_ui_ranking_icon_%02d.png", {grade_ + 1}));
  } else {
    // The four rewards go to the labels tagged 105 to 108.
    for (int k = 0; k < 4; ++k) SetLabelAt(view, {eFirstReward + k}, Number(kRankingGradeTable[grade_].rewards[k]));
  }
}

// The back key comes here too, with a null sender, so the sender must stay unread. Back therefore
// moves on to the rewards first, just as the button does.
void CPanelPopup_RankingReward::OnConfirm(engine::Ref*) {
  if (style_ == 1 && grade_ < kRankingGrades) {
    setStyle(2);
  } else {
    Close();
  }
}
