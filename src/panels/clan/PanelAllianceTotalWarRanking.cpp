/*
 * Shows clan rankings in three modes, each with its own list. Choosing a mode points list_ at that
 * mode's list, then either requests the data or draws what the user state holds. Replies and
 * stored data go through the same RS_ methods into Fill, which writes to list_, so the list has to
 * be chosen before either. Rows are display items built from one record, with a background graded
 * by rank and a hidden frame that can mark the player's clan.
 */
#include "panels/clan/PanelAllianceTotalWarRanking.h"

#include <string>

#include "data/Singleton.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "panels/clan/ClanMainRules.h"
#include "panels/clan/PanelAllianceTotalWar.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "platform/Macro.h"
#include "protocol/C2GS.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/rows/ClanMark.h"
#include "ui/rows/ClanShopGoods.h"
#include "ui/rows/RowParts.h"

namespace {

constexpr int kValueFormat = 13216, kScoreFormat = 13123, kRankTexts = 2000;  // UI
// Ranks above this have no text of their own, and their rows go without a rank label.
constexpr uint32_t kLastRankText = 99;
constexpr _tagRGBA kWhite{255, 255, 255, 255};

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

}  // namespace

using CRankingRow = CPanelAllianceTotalWarRanking::CAllianceTotalWarRankingMenuItem;

CRankingRow* CRankingRow::create(const _sATW_RankingInfo& record, uint32_t rankedCount) {
  auto* row = new CAllianceTotalWarRankingMenuItem;
  return engine::finishCreate(row, row->init(record, rankedCount));
}

// Loads the sheets, sets the images, then builds the content over them; a failure to set the
// images fails the whole row.
bool CRankingRow::init(const _sATW_RankingInfo& record, uint32_t rankedCount) {
  rows::LoadSheets({"ui/image/common/icon/icon.plist", "ui/image/common/icon/animation.plist",
                    "ui/image/basecamp/ui/clan/button.plist"});
  if (!rows::InitImages(this, "image_basecamp_ui_clan_button_menuitem_n.png",
                        "image_basecamp_ui_clan_button_menuitem_s.png", "image_basecamp_ui_clan_button_menuitem_n.png",
                        nullptr, nullptr)) {
    return false;
  }
  // The row keeps its own copy, and it has to be set before initView, which reads all its values
  // from it.
  record_ = record;
  setScale(0.85f);
  content_ = engine::Node::create();
  // The content takes the size the row got from its images, so this can't come before InitImages.
  content_->setContentSize(getContentSize());
  content_->setAnchorPoint({0, 0});
  content_->setPosition({0, 0});
  addChild(content_, -1, eContent);
  initView(rankedCount);
  return true;
}

void CRankingRow::initView(uint32_t rankedCount) {
  const engine::Size size = content_->getContentSize();
  if (engine::LayerColor* back = CUIGenerator::CreateLayer(content_, eBackground, 50, 50, size.width, size.height, 50,
                                                            50, {255, 255, 255, 32})) {
    content_->addChild(back, 0, eBackground);
    // A count of 0 means the list is not graded: CalcGrade is skipped and background 0 is used.
    // The hall of fame takes this path.
    const int grade = rankedCount != 0 ? CalcGrade(record_.Rank, rankedCount) : 0;
    rows::AddSprite(back, 1, rows::Printed("image_basecamp_ui_clan_button_img_item_bg_%d.png", grade).c_str(), {50, 50});
  }
  if (engine::Node* place = rows::AddLayer(content_, eMarkPlace, {18.35f, 50.3f}, 60, 60)) {
    if (CClanMark* mark = CClanMark::create(record_.Mark.Layers[0], record_.Mark.Layers[1], record_.Mark.Layers[2])) {
      mark->ignoreAnchorPointForPosition(false);
      mark->setAnchorPoint({0.5f, 0.5f});
      // Half of the 60 by 60 place, which centres the mark together with its middle anchor.
      mark->setPosition({30, 30});
      place->addChild(mark);
    }
  }
  if (engine::LayerColor* box = CUIGenerator::CreateLayer(content_, eNameBox, 67.5f, 59, 248, 41, 50, 50, {20, 20, 20, 255})) {
    content_->addChild(box, 0, eNameBox);
  }
  const auto left = [](uint8_t fontSize, _tagRGBA color) {
    return rows::LabelStyle{fontSize, color, engine::TextHAlignment::Left};
  };
  rows::AddLabel(content_, eName, rows::FieldText(record_.ClanName), {39, 83.2f, 0, 50}, left(22, kWhite));
  rows::AddLabel(content_, eSecondName, rows::FieldText(record_.SecondName), {39, 59, 0, 50}, left(22, {255, 216, 111, 255}));
  rows::AddLabel(content_, eValue, FormatUiText(kValueFormat, {record_.Field4}), {52, 33.8f}, {18, {150, 255, 0, 255}});
  const auto right = [](uint8_t fontSize, _tagRGBA color) {
    return rows::LabelStyle{fontSize, color, engine::TextHAlignment::Right};
  };
  if (record_.Rank <= kLastRankText) {
    // The text id is the base plus the rank: rank 5 takes text 2005, and rank 99, the last, takes
    // 2099.
    rows::AddLabel(content_, eRank, UiText(static_cast<int>(kRankTexts + record_.Rank)), {96, 35, 100, 50}, right(18, kWhite));
  }
  rows::AddLabel(content_, eScore, FormatUiText(kScoreFormat, {record_.Score}), {96, 17.1f, 100, 50},
                 right(20, {235, 255, 164, 255}));
  if (engine::Sprite* frame = rows::AddSprite(content_, eOwnFrame, "image_basecamp_ui_clan_button_my_clan_frame.png",
                                              {50, 50}, 999)) {
    // Starts hidden; Fill shows it through SetVisibleMyClanFrame on rows that match the player's
    // clan.
    frame->setVisible(false);
  }
}

void CRankingRow::SetVisibleMyClanFrame(bool shown) { rows::ShowChild(content_, eOwnFrame, shown); }

CPanelAllianceTotalWarRanking* CPanelAllianceTotalWarRanking::create(CSceneBase* scene) {
  auto* panel = new CPanelAllianceTotalWarRanking;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelAllianceTotalWarRanking::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetTouchOnChildrenOnly(true);
  // Marks the tab button alone; the list behind it is chosen and filled after the entry
  // transition.
  CMacro::SelectTapItem(FindByTagPath(this, {eContent, eTabBlock, eTabs}), eCurrent);
  if (engine::Node* turned = FindByTagPath(this, {eContent, eTurned})) turned->setRotation(180);
  // The own standing is taken from the clan's state once, at setup; a later ranking reply fills
  // the list but does not touch these labels.
  const _sClan_ATW_Info& war = User().clanMain.AllianceWar;
  SetLabelAt(this, {eContent, eStanding, eOwnRank}, std::to_string(war.RankingValue));
  SetLabelAt(this, {eContent, eStanding, eOwnScore}, FormatUiText(kScoreFormat, {war.Score}));
  return true;
}

void CPanelAllianceTotalWarRanking::HandlerRegisterStep() {
  // The three tabs share one handler, which tells them apart by the sender's tag.
  for (uint16_t tab : {eModeTab1, eModeTab2, eModeTab3}) {
    RegisterHandler(tab, engine::menuSelector(&CPanelAllianceTotalWarRanking::onModeSelected));
  }
  RegisterHandler(eRankingInfo, engine::menuSelector(&CPanelAllianceTotalWarRanking::OnRankingInfo));
  RegisterHandler(eTotalWarInfo, engine::menuSelector(&CPanelAllianceTotalWarRanking::OnTotalWarInfo));
  RegisterHandler(eBattleInfo, engine::menuSelector(&CPanelAllianceTotalWarRanking::OnBattleInfo));
}

void CPanelAllianceTotalWarRanking::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  SetRankingMode(eCurrent);
}

void CPanelAllianceTotalWarRanking::onModeSelected(engine::Ref* sender) {
  // The tag of the tapped node is used directly as the mode, so the tab items' tags in the layout
  // have to equal the mode values.
  if (auto* node = dynamic_cast<engine::Node*>(sender)) SetRankingMode(node->getTag());
}

// Decides for a mode which list to show, whether its data must be fetched and by which request.
// The current ranking goes by a time-based check and may be fetched again; the previous ranking
// and the hall of fame are fetched until they are loaded.
void CPanelAllianceTotalWarRanking::SetRankingMode(int mode) {
  // The player's own rank and score belong to the current ranking, so they are hidden in the other
  // modes.
  if (engine::Node* standing = FindByTagPath(this, {eContent, eStanding})) standing->setVisible(mode == eCurrent);
  const CUserInfoMgr& user = User();
  int list = eCurrentList;
  bool fetch = false;
  ISession::GameRequest request;
  switch (mode) {
    case eCurrent:
      fetch = user.IsATWCurrentRankingInfoDirty(singleton<CServerClock>::InstancePtr()->Now());
      request = GameRequestOf(&C2GS::Proxy::RQ_ATW_TopRankerInfo);
      break;
    case ePrevious:
      list = ePreviousList;
      fetch = !user.IsATWPrevRankingLoaded();
      request = GameRequestOf(&C2GS::Proxy::RQ_ATW_PrevTopRankerInfo);
      break;
    case eHallOfFame:
      list = eHallList;
      fetch = !user.IsATWHallOfFameRankingLoaded();
      request = GameRequestOf(&C2GS::Proxy::RQ_ATW_HallofFameInfo);
      break;
    default:
      // An unknown mode still leaves list_ on the current list, but neither changes what is shown
      // nor asks for data.
      list_ = FindAs<CCScrollMenu>(this, {eContent, eSwitch, eCurrentList});
      return;
  }
  // Set before the request goes out, because the reply is drawn into whatever list_ points at.
  list_ = FindAs<CCScrollMenu>(this, {eContent, eSwitch, list});
  if (engine::Node* lists = FindByTagPath(this, {eContent, eSwitch})) rows::ShowOnly(lists, list);
  // Once the request is sent the reply does the drawing. If it is not sent, the code falls through
  // to the stored data instead of leaving the list blank.
  if (fetch && SendGameRequest(request)) return;
  // A list that already has rows is kept, so going back to a tab does not rebuild it.
  if (list_ == nullptr || !list_->getChildren().empty()) return;
  if (mode == eCurrent) RS_ATW_TopRankerInfo(user.GetATWCurrentRankingInfo());
  if (mode == ePrevious) RS_ATW_PrevTopRankerInfo(user.GetATWPrevRankingInfo());
  if (mode == eHallOfFame) RS_ATW_HallofFameInfo(user.GetATWHallOfFameRankingInfo());
}

// Replaces the rows of the chosen list. With ranked set, the number of clans is passed on for the
// background grade; otherwise 0 is passed, which gives every row background 0.
void CPanelAllianceTotalWarRanking::Fill(const std::map<uint16_t, _sATW_RankingInfo>& clans, bool ranked,
                                         bool markOwn) {
  if (list_ == nullptr) return;
  list_->removeAllChildren();
  const std::string own = ClanText(User().clanMain.Basic.Name);
  const uint32_t count = ranked ? static_cast<uint32_t>(clans.size()) : 0;
  for (const auto& [key, record] : clans) {  // the map orders by key
    CRankingRow* row = CRankingRow::create(record, count);
    if (row == nullptr) continue;
    // The rows are menu items by type but serve for display, so they are disabled.
    row->setEnabled(false);
    // The player's clan is recognised by comparing the displayed names, since the row's record is
    // matched on no id here.
    if (markOwn && rows::FieldText(record.ClanName) == own) row->SetVisibleMyClanFrame(true);
    list_->addChild(row);
  }
  list_->setScrollOffset(0);
}

void CPanelAllianceTotalWarRanking::RS_ATW_TopRankerInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) {
  // Graded and with the player's clan framed; the previous ranking is graded without the frame,
  // and the hall of fame has neither.
  Fill(clans, true, true);
}
void CPanelAllianceTotalWarRanking::RS_ATW_PrevTopRankerInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) {
  Fill(clans, true, false);
}
void CPanelAllianceTotalWarRanking::RS_ATW_HallofFameInfo(const std::map<uint16_t, _sATW_RankingInfo>& clans) {
  Fill(clans, false, false);
}

void CPanelAllianceTotalWarRanking::OnTotalWarInfo(engine::Ref*) {
  // Closes only when the info panel did open, so a failed opening leaves the ranking in place.
  if (OpenRegisteredPanel(GetSceneBase(), IPanelAllianceTotalWarInfo::kTag)) Close();
}

void CPanelAllianceTotalWarRanking::OnBattleInfo(engine::Ref*) {
  if (CSceneBase* scene = GetSceneBase()) {
    if (auto* war = dynamic_cast<CPanelAllianceTotalWar*>(scene->getChildByTag(CPanelAllianceTotalWar::kTag))) {
      // Turns the war panel beneath to the enemy clan before closing; without a war panel in the
      // scene this just closes.
      war->SetClanView(false);
    }
  }
  Close();
}
