/*
 * Lists the player's unexpired posts for the chosen tab and asks the server to open them, singly
 * or as a run. A row's button copies its post into selected_, checks for room, then sends at once
 * or leaves the sending to CallbackMethod. PostReceiveComplete deletes the received post, rebuilds
 * the rows and, during a run, sends the new front row; PostReceiveError shows a notice instead.
 * selected_ and receivingAll_ carry the state from request to reply, so a post must be selected
 * before SendOpen can send.
 */
#include "panels/social/PanelPostBox.h"

#include <algorithm>
#include <iterator>

#include "app/BaseCampPanels.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/ShopRecords.h"
#include "engine/MenuItem.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "panels/social/ResourceCap.h"
#include "panels/social/RewardQuestion.h"
#include "platform/Macro.h"
#include "protocol/C2GS.h"
#include "session/ServerSessionFace.h"
#include "state/Macro.h"
#include "state/ServerClock.h"
#include "state/UserInfoMgr.h"
#include "ui/ScrollMenu.h"
#include "ui/SceneBase.h"
#include "ui/rows/PostBoxMenuItem.h"

namespace {

constexpr int8_t kKindTacticPoints = 3, kKindCommandPoints = 4, kKindUnit = 16;
constexpr int kNoticeTitle = 2;           // UI
constexpr int kNoUnitSlots = 50012;       // system
constexpr int kFailed = 11900, kFailedDuringAll = 11901, kUnitFailed = 11902;
constexpr int kTacticPointsFull = 11903, kCommandPointsFull = 11904;
constexpr CapQuestionTypes kCapQuestionTypes{2, 2, 2};  // every question is of a posted reward

const _sItemData* Item(uint16_t id) {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetItemData(id);
}
CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

// The row that holds the pressed button (a row's button lies in its own menu).
CPostBoxMenuItem* RowOf(engine::Ref* sender) {
  // The climb starts at the sender itself and ends at the root; a null sender, or one outside any
  // row, gives null.
  for (auto* node = dynamic_cast<engine::Node*>(sender); node; node = node->getParent()) {
    if (auto* row = dynamic_cast<CPostBoxMenuItem*>(node)) return row;
  }
  return nullptr;
}

}  // namespace

CPanelPostBox* CPanelPostBox::create(CSceneBase* scene) {
  auto* panel = new CPanelPostBox;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelPostBox::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  NotifyFriendPost(false);
  // tab_ starts at 0, so choosing tab 1 counts as a change and builds the first list.
  SetSelectedTab(1);
  return true;
}

void CPanelPostBox::HandlerRegisterStep() {
  RegisterHandler(eCloseControl, engine::menuSelector(&CPanelPostBox::OnClose));
  RegisterHandler(eTabControl, engine::menuSelector(&CPanelPostBox::OnTabClicked));
  RegisterHandler(eReceiveAllControl, engine::menuSelector(&CPanelPostBox::OnPostReceiveAll));
  RegisterHandler(eReceiveControl, engine::menuSelector(&CPanelPostBox::OnPostReceive));
}

void CPanelPostBox::OnClose(engine::Ref*) { Close(); }

void CPanelPostBox::OnTabClicked(engine::Ref* sender) {
  if (auto* item = dynamic_cast<engine::Node*>(sender)) SetSelectedTab(static_cast<uint8_t>(item->getTag()));
}

void CPanelPostBox::SetSelectedTab(uint8_t tab) {
  CMacro::SelectTapItem(FindByTagPath(this, {eContent, eTabs}), tab);
  // Pressing the current tab again rebuilds nothing. The new tab is passed as an argument because
  // tab_ still holds the old one here.
  if (tab != tab_) RefreshPostList(tab);
  tab_ = tab;
}

void CPanelPostBox::RefreshPostList(uint8_t tab) {
  // rows_ holds plain pointers to the list's children, so it is emptied together with them;
  // otherwise it would point at removed rows.
  rows_.clear();
  auto* list = FindAs<CCScrollMenu>(this, {eContent, eList});
  if (list) list->removeAllChildren();
  CUserInfoMgr& user = User();
  const int64_t now = singleton<CServerClock>::InstancePtr()->Now();
  // Expired ids are only gathered in the loop and deleted after it, since erasing posts during the
  // walk could invalidate it. A post whose expiry equals now still counts as valid.
  std::vector<Net::Guid> expired;
  bool friendPost = false;
  for (const auto& [id, post] : user.GetPostInfo()) {
    if (post.ExpiryTime < now) {
      expired.push_back(id);
      continue;
    }
    // Noted before the tab filter, so the friend badge is right even while the other tab is
    // listed.
    friendPost = friendPost || post.Kind == kFriendKind;
    if (post.Kind != tab) continue;
    if (CPostBoxMenuItem* row = CPostBoxMenuItem::create(id, post, this, GetControlHandler(eReceiveControl))) {
      rows_.push_back(row);
    }
  }
  for (const Net::Guid& id : expired) user.DeletePostInfo(id);
  SetIsPostBoxEmpty(user.GetPostInfo().empty());
  // Sorted before the rows join the list, because the front row is also the one a run receives
  // next. Expiries 300, 100, 200 become 100, 200, 300; equal ones keep the order of the posts.
  std::stable_sort(rows_.begin(), rows_.end(), [](const CPostBoxMenuItem* a, const CPostBoxMenuItem* b) {
    return a->GetPostInfo().ExpiryTime < b->GetPostInfo().ExpiryTime;
  });
  if (list) {
    for (CPostBoxMenuItem* row : rows_) list->addChild(row);
    list->setScrollOffset(0);
  }
  const bool friends = tab == kFriendKind;
  if (engine::Node* first = FindByTagPath(this, {eContent, eFirstButtons})) first->setVisible(!friends);
  if (engine::Node* second = FindByTagPath(this, {eContent, eSecondButtons})) second->setVisible(friends);
  if (auto* all = FindAs<engine::MenuItem>(this, {eContent, eSecondButtons, eReceiveAllButton})) {
    all->setEnabled(!rows_.empty());
  }
  NotifyFriendPost(friendPost);
}

void CPanelPostBox::SetIsPostBoxEmpty(bool empty) {
  User().notify.Flags[_sNotifyInfo::kPost] = !empty;
  CSceneBase* scene = GetSceneBase();
  // Without a scene or a top menu in it, only the notice flag changes.
  if (auto* top = scene ? dynamic_cast<IPanelTopMenu*>(scene->getChildByTag(IPanelTopMenu::kTag)) : nullptr) {
    top->NotifyPost(!empty);
  }
}

void CPanelPostBox::NotifyFriendPost(bool show) {
  if (engine::Node* badge = FindByTagPath(this, {eContent, eFriendBadge})) badge->setVisible(show);
}

void CPanelPostBox::Select(const CPostBoxMenuItem& row) { selected_ = Selected{row.GetPostID(), row.GetPostInfo()}; }

bool CPanelPostBox::SendOpen() {
  return selected_ && SendGameRequest(&C2GS::Proxy::RQ_PostOpen, selected_->id);
}

// The two callers treat an exact fit differently. With 48 cards, 50 slots and 2 to add, after is
// 50: a single receive (false) goes ahead, a run (true) is refused. The sum is 64 bits wide so
// that it cannot wrap.
bool CPanelPostBox::UnitsWouldNotFit(unsigned adding, bool exactFitRefused) const {
  const CUserInfoMgr& user = User();
  const uint64_t after = uint64_t(user.GetUnitCardCount()) + adding;
  const unsigned slots = user.GetNumofUnitSlot();
  return exactFitRefused ? slots <= after : slots < after;
}

void CPanelPostBox::OpenNotice(int systemText, bool formatted, int value) {
  const std::string text = formatted ? FormatSystemText(systemText, {value}) : SystemText(systemText);
  OpenPopup(GetSceneBase(), CPanelPopup::ePopupStyle_Notice, UiText(kNoticeTitle), text, nullptr, 0, nullptr);
}

void CPanelPostBox::OnPostReceive(engine::Ref* sender) {
  CPostBoxMenuItem* row = RowOf(sender);
  if (row == nullptr) return;
  Select(*row);
  // A single receive is never part of a run: a run the server ended without a word stops here.
  receivingAll_ = false;
  const _sItemData* item = Item(selected_->post.ItemID);
  if (item && item->kind == kKindUnit) {
    if (UnitsWouldNotFit(item->amount, false)) return OpenNotice(kNoUnitSlots);
    const uint16_t unit = item->UnitSpecId();
    // Nothing is sent yet: CallbackMethod sends the open request when CB_UPDATE_COMPLETE arrives,
    // using the post selected above.
    art_.Request({&unit, 1});
    return;
  }
  const eResourceCap cap = CheckResourceAmount(item, User());
  if (cap == eCap_None) {
    SendOpen();
    return;
  }
  // The question carries kCapQuestionId, and CallbackMethod sends the selected post when it is
  // called with that id.
  AskBeforeReward(GetSceneBase(), *item, cap, kCapQuestionTypes, kCapQuestionId, this);
}

void CPanelPostBox::OnPostReceiveAll(engine::Ref*) {
  if (rows_.empty()) return;
  const unsigned units = static_cast<unsigned>(std::count_if(rows_.begin(), rows_.end(), [](CPostBoxMenuItem* row) {
    const _sItemData* item = Item(row->GetPostInfo().ItemID);
    return item && item->kind == kKindUnit;
  }));
  if (units > 0 && UnitsWouldNotFit(units, true)) return OpenNotice(kNoUnitSlots);
  // Tested before receivingAll_ is set, so a press during a lock starts no run.
  if (ServerSession().IsLock()) return;
  receivingAll_ = true;
  Select(*rows_.front());
  SendOpen();
}

void CPanelPostBox::CallbackMethod(unsigned long id, void*) {
  if (id == kCapQuestionId || id == CB_UPDATE_COMPLETE) SendOpen();
}

void CPanelPostBox::PostReceiveComplete() {
  if (!selected_) return;
  const Selected received = *selected_;
  CUserInfoMgr& user = User();
  user.DeletePostInfo(received.id);
  // Rebuilt for the received post's kind, not for tab_, so a run stays within its kind even if
  // another tab was picked meanwhile.
  RefreshPostList(received.post.Kind);
  SetIsPostBoxEmpty(user.GetPostInfo().empty());
  if (!receivingAll_) return;
  if (rows_.empty()) {
    receivingAll_ = false;
    return;
  }
  // With posts A, B and C, the press sends A, A's reply sends B and B's reply sends C; C's reply
  // finds no rows and ends the run. A post that expires on the way is dropped by the refresh and
  // never requested.
  Select(*rows_.front());
  SendOpen();
}

void CPanelPostBox::PostReceiveError() {
  const _sItemData* item = selected_ ? Item(selected_->post.ItemID) : nullptr;
  // With no selection or no item record the kind is 0, which falls through to the general failure
  // notice.
  const int kind = item ? item->kind : 0;
  const _sUserDetailInfo& detail = User().detail;
  switch (kind) {
    case kKindCommandPoints: return OpenNotice(kCommandPointsFull, true, detail.MaxCommandPoint);
    case kKindUnit: return OpenNotice(kUnitFailed);
    case kKindTacticPoints: return OpenNotice(kTacticPointsFull, true, detail.MaxTacticPoint);
    default: break;
  }
  // Copied first, because the choice of notice still needs the flag that the next line clears.
  const bool duringAll = receivingAll_;
  receivingAll_ = false;
  OpenNotice(duringAll ? kFailedDuringAll : kFailed);
}
