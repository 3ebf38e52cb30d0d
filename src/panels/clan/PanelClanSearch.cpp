/*
 * Shows either the recommended clans or a single search result in the same row list, with
 * listMode_ telling which one is up. Once the enter transition ends, the panel asks the server for
 * data or fills the list from the cache. A name typed into the edit box goes out as a search
 * request, and SetSearchClan or SetSearchClanError presents its outcome. Leaving leads to the
 * ranking, filled from the cached top clans.
 */
#include "panels/clan/PanelClanSearch.h"

#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "panels/kit/EditBoxes.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/PanelTexts.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/SceneBase.h"
#include "ui/rows/ClanMenuItem.h"

namespace {

constexpr int kNotFoundTitle = 12935;                       // UI
constexpr int kNotFoundText = 12019, kPlaceholder = 12045;  // system

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
// The profile's clan id is also set for a clan merely applied to, so a match does not mean
// membership; SetSearchClan therefore tests IsApplicant as well.
bool IsOwnClan(const _sClanMainInfo& clan) { return clan.Basic.ClanID == User().basic.Profile.ClanID; }
bool IsApplicant() { return User().clanJoinStatus == CClanJoinPanel::kOwnStatusApplied; }

}  // namespace

CPanelClanSearch* CPanelClanSearch::create(CSceneBase* scene) {
  auto* panel = new CPanelClanSearch;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelClanSearch::initWithSceneBase(CSceneBase* scene) {
  // The layout has to be loaded first, because the name box is looked up in it by its tag path.
  if (!InitJoinPanel(scene, kLayout)) return false;
  EditBoxStyle style;
  style.placeholderColor = engine::kWhite;
  style.placeholder = SystemText(kPlaceholder);
  style.maxLength = kMaxNameLength;
  style.inputMode = engine::EditBoxInputMode::SingleLine;
  style.inputFlag = engine::EditBoxInputFlag::InitialCapsWord;
  style.returnType = engine::KeyboardReturnType::Done;
  nameBox_ = SetUpEditBox(this, {kContent, kListGroup, kNameBox}, style, this);
  return true;
}

void CPanelClanSearch::HandlerRegisterStep() {
  RegisterHandler(eItem, engine::menuSelector(&CPanelClanSearch::onItemSelected));
  RegisterHandler(eCreateClan, engine::menuSelector(&CPanelClanSearch::onCreateClan));
  RegisterHandler(eJoin, engine::menuSelector(&CPanelClanSearch::onJoin));
  RegisterHandler(eJoinCancel, engine::menuSelector(&CPanelClanSearch::onJoinCancle));
  RegisterHandler(eInfo, engine::menuSelector(&CPanelClanSearch::onInfo));
  RegisterHandler(eRecommend, engine::menuSelector(&CPanelClanSearch::onRecommandClan));
  RegisterHandler(eRankList, engine::menuSelector(&CPanelClanSearch::onClanRankList));
}

void CPanelClanSearch::onEnterTransitionDidFinish() {
  CClanJoinPanel::onEnterTransitionDidFinish();
  // An applicant's own clan record is fetched first; its reply asks for the recommended list.
  if (IsApplicant()) {
    SendGameRequest(&C2GS::Proxy::RQ_MyClanInfo);
  } else {
    UpdateList();
  }
}

void CPanelClanSearch::UpdateList() {
  if (User().IsRecommendClanInfoDirty(ServerNow())) {
    SendGameRequest(&C2GS::Proxy::RQ_ClanRecommendList);
  } else {
    SetRecommendClanList(User().GetRecommendClanInfo());
  }
}

void CPanelClanSearch::SetRecommendClanList(const std::map<uint16_t, _sClanMainInfo>& clans) {
  listMode_ = eRecommended;
  ClearRows();
  // The applied clan comes from the player's own clan record and goes on top. The loop then skips
  // it by id so that it is not listed twice: with clan 7 applied to and 3, 7, 9 recommended, the
  // rows are 7, 3, 9.
  if (IsApplicant()) MarkApplied(AddRow(User().clanMain));
  for (const auto& [key, clan] : clans) {
    if (!IsOwnClan(clan)) AddRow(clan);
  }
  ScrollToTop();
}

void CPanelClanSearch::SetSearchClan(const _sClanMainInfo& clan) {
  listMode_ = eSearchResult;
  ClearRows();
  CClanMenuItem* row = AddRow(clan);
  if (IsOwnClan(clan) && IsApplicant()) MarkApplied(row);
  ScrollToTop();
}

// The rows and listMode_ stay as they were, so a failed search leaves the previous list on screen
// behind the notice.
void CPanelClanSearch::SetSearchClanError() {
  const std::string typed = nameBox_ ? nameBox_->getText() : std::string();
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kNotFoundTitle),
            FormatSystemText(kNotFoundText, {typed}), nullptr, 0, this);
}

void CPanelClanSearch::editBoxReturn(engine::EditBox* box) {
  // Closing the keyboard on an empty box sends nothing.
  if (box && !box->getText().empty()) SendGameRequest(&C2GS::Proxy::RQ_ClanSearch, box->getText());
}

void CPanelClanSearch::onRecommandClan(engine::Ref*) {
  // Takes the cached list whatever its age, unlike UpdateList, and does nothing when the
  // recommended list is already up.
  if (listMode_ != eRecommended) SetRecommendClanList(User().GetRecommendClanInfo());
}

void CPanelClanSearch::onClanRankList(engine::Ref*) {
  if (auto* ranking = dynamic_cast<IPanelClanRanking*>(OpenRegisteredPanel(GetSceneBase(), IPanelClanRanking::kTag))) {
    ranking->SetTopClan(User().GetTopClanInfo());
  }
  Close();
}
