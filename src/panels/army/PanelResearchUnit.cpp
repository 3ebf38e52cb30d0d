/*
 * Lets the player pick a main material and sub materials, checks them against what the lab asks,
 * and sends the research request. Each pick opens a select panel that reports back through
 * CallbackMethod, which stores the choice and redraws the slots, costs and preview.
 * UpdateSubMeterial must run before UpdateInfo, since it fills the needed count and costs that
 * UpdateInfo shows and tests. When a reply arrives, the produced unit's art is requested first;
 * the art's answer then runs Update, which clears the choice and opens the result panel if a
 * result is pending.
 */
#include "panels/army/PanelResearchUnit.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/BaseCampPanels.h"
#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "engine/MenuItem.h"
#include "engine/MenuItemSprite.h"
#include "panels/army/PanelResearchMeterialSelect.h"
#include "panels/army/PanelResearchResult.h"
#include "panels/kit/GuardedRequest.h"
#include "panels/kit/KitPopups.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/PanelTexts.h"
#include "panels/kit/TagPath.h"
#include "protocol/C2GS.h"
#include "session/ServerSessionFace.h"
#include "state/ServerClock.h"
#include "state/TutorialHook.h"
#include "state/UnitCard.h"
#include "state/UserInfoMgr.h"
#include "engine/Sprite.h"
#include "ui/ResourceFileManager.h"
#include "ui/SceneBase.h"
#include "ui/UnitCardView.h"

namespace {

constexpr uint8_t kResearchLab = 5;
constexpr int kRoot = 1000, kBody = 1200, kMainMenu = 1210, kSubMenu = 1220, kResultHolder = 1230,
              kGradeButtons = 1240;
constexpr int kBalance = 1201, kCreditCost = 1202, kMaterialCost = 1203, kNoMainExplain = 1204,
              kExplain = 1205, kGradeLetter = 1206, kNeeded = 1207;
constexpr int kAddSign = 3000, kCoveredSign = 3001, kUnneededSign = 3002;
constexpr int kDescriptionTitle = 110, kTopGradeText = 12214, kLevelText = 12215;  // UI texts
constexpr engine::Color3B kWhite{255, 255, 255}, kShort{239, 19, 19};
constexpr const char* kLabSheet = "ui/image/basecamp/building/researchlab.plist";

const CDataFileLoader& Loader() { return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader(); }
CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }
const _sBuildingBasicInfo& Lab() { return User().baseCamp.Buildings[kResearchLab]; }
// The end time itself still counts: an effect ending at 1000 runs at 1000 and is over at 1001.
bool EffectRunning() { return ServerNow() <= Lab().SpecialEffectEndTime; }
uint32_t Amount(_sUserResourceInfo::Index index) { return User().resource.Amounts[index]; }

// Null when the player no longer has the unit, so callers test the view before adding it.
CUnitCardView* LargeCardOf(uint64_t unit) {
  CUnitCard* card = User().GetUnitCardByDBID(unit);
  return card ? MakeUnitCardView(card, eUnitCardView::Large) : nullptr;
}

}  // namespace

const CPanelResearchUnit::Pending& CPanelResearchUnit::GetPending() {
  return User().ResearchOf(singleton<CServerClock>::InstancePtr()->GetUserGuid());
}

void CPanelResearchUnit::ForgetPending() { User().research = {}; }

CPanelResearchUnit* CPanelResearchUnit::create(CSceneBase* scene) {
  auto* panel = new CPanelResearchUnit;
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelResearchUnit::initWithSceneBase(CSceneBase* scene) {
  if (!InitWithLayout(scene, kLayout)) return false;
  ignoreAnchorPointForPosition(false);
  SetFullScreen(true);
  SetTouchOnChildrenOnly(true);
  // Puts the explanation area in its state without a main material until the first Update.
  SetMetarialExplain(research_rules::kNoGrade);
  return true;
}

void CPanelResearchUnit::HandlerRegisterStep() {
  RegisterHandler(1, engine::menuSelector(&CPanelResearchUnit::OnSelectMainMeterial));
  RegisterHandler(2, engine::menuSelector(&CPanelResearchUnit::OnSelectSubsideMeterial));
  RegisterHandler(3, engine::menuSelector(&CPanelResearchUnit::OnTryResearch));
  RegisterHandler(4, engine::menuSelector(&CPanelResearchUnit::OnSelectUnitGrade));
}

// The first Update waits for the transition to end, so a result still pending from an earlier
// visit opens its panel here and not during the transition.
void CPanelResearchUnit::onEnterTransitionDidFinish() {
  CKitPanel::onEnterTransitionDidFinish();
  TutorialHook::NextStepIfRunning(1);
  Update();
}

void CPanelResearchUnit::keyBackClicked() {
  if (CurrentServerSession().IsLock()) return;
  Close();
}

// Empty when no main material is chosen, its card is gone, or the lab or unit spec data is
// missing. UpdateSubMeterial then falls back to its defaults and UpdateInfo keeps the research
// button off. The running effect is an input, so the answer can change with time for the same
// unit.
std::optional<research_rules::Requirement> CPanelResearchUnit::Requirement() const {
  const CUnitCard* card = main_ ? User().GetUnitCardByDBID(main_) : nullptr;
  const _sResearchLabData* lab = Loader().GetBuildingResearchLabData();
  if (card == nullptr || lab == nullptr || Loader().GetUnitSpecData(card->GetSpecID()) == nullptr) return std::nullopt;
  return research_rules::RequirementOf(*lab, card->GetGrade(), Lab().Level, EffectRunning());
}

// Starts the lab over: the current choice is dropped, everything is redrawn, and a pending result
// gets its panel. Call it only where losing the choice is acceptable.
void CPanelResearchUnit::Update() {
  main_ = 0;
  subs_.clear();
  UpdateMainMeterial();
  UpdateSubMeterial();
  UpdateResult();
  UpdateInfo();
  UpdateUsableUnitGradeButton();
  CSceneBase* scene = GetSceneBase();
  const Pending& pending = GetPending();
  if (pending.unit == 0 || scene == nullptr) return;
  if (CPanelResearchResult* result = CPanelResearchResult::create(scene, pending.unit, pending.retriesLeft)) {
    // The new panel is created before the old one is removed, so a failed creation leaves the old
    // one in place, and repeated updates never stack two results under the same tag.
    scene->removeChildByTag(CPanelResearchResult::kTag);
    scene->addChild(result, 0, CPanelResearchResult::kTag);
  }
}

// Adds up the raises of the sub materials and the main material; units no longer found count as
// nothing. A main raised twice with two subs, one of them raised once, gives 3.
unsigned CPanelResearchUnit::LimitRaises() const {
  unsigned raises = 0;
  for (uint64_t unit : subs_) {
    if (const _sDBUnitInfo* info = User().GetUnitDBInfoByID(unit)) raises += info->LimitRaise;
  }
  if (const _sDBUnitInfo* info = User().GetUnitDBInfoByID(main_)) raises += info->LimitRaise;
  return raises;
}

// The number of sub materials that limit raises stand in for. UpdateSubMeterial marks that many
// free slots as covered, and UpdateInfo adds it to the chosen count.
unsigned CPanelResearchUnit::CalcDecreaseMeterial() const {
  return main_ != 0 ? research_rules::Reduction(LimitRaises()) : 0;
}

void CPanelResearchUnit::UpdateMainMeterial() {
  if (engine::Node* item = FindByTagPath(this, {kRoot, kBody, kMainMenu, 1})) {
    item->removeChildByTag(kMainCardTag);
    if (CUnitCardView* view = main_ ? LargeCardOf(main_) : nullptr) item->addChild(view, 2, kMainCardTag);
  }
  // The old sub materials matched the former main's grade, and one of them could be the unit now
  // chosen as main.
  subs_.clear();
}

// Fills the slots in order: chosen cards first, then slots covered by limit raises, then slots
// still to fill, with those past the needed count switched off. For example, with 3 needed, one
// sub chosen and a reduction of 1, slot 1 shows the card, slot 2 the covered sign, slot 3 the add
// sign and slot 4 the unneeded sign.
void CPanelResearchUnit::UpdateSubMeterial() {
  const std::optional<research_rules::Requirement> requirement = Requirement();
  // Without a researchable main material: five needed and nothing to pay.
  required_ = requirement ? requirement->subMaterials : 5;
  credits_ = requirement ? requirement->credits : 0;
  researchMaterial_ = requirement ? requirement->researchMaterial : 0;
  unsigned covered = CalcDecreaseMeterial();
  for (int i = 1; i <= 4; ++i) {
    auto* item = FindAs<engine::MenuItem>(this, {kRoot, kBody, kSubMenu, i});
    if (item == nullptr) continue;
    // The former card goes first in every case, so a slot that lost its unit does not keep showing
    // it.
    item->removeChildByTag(kSubCardTag);
    auto show = [item](int sign, bool visible) {
      if (engine::Node* node = item->getChildByTag(sign)) node->setVisible(visible);
    };
    if (static_cast<size_t>(i) <= subs_.size()) {
      for (int sign : {kAddSign, kCoveredSign, kUnneededSign}) show(sign, false);
      if (CUnitCardView* view = LargeCardOf(subs_[i - 1])) item->addChild(view, 2, kSubCardTag);
      // A filled slot stays clickable so that the choice can be reopened and changed.
      item->setEnabled(true);
    } else if (required_ < static_cast<unsigned>(i)) {
      show(kUnneededSign, true);
      show(kAddSign, false);
      show(kCoveredSign, false);
      item->setEnabled(false);
    } else {
      // Each covered slot uses up one of the reduction, so the covered signs sit directly after
      // the chosen cards.
      const bool cover = covered > 0;
      if (cover) --covered;
      show(kUnneededSign, false);
      show(kCoveredSign, cover);
      // Without a main material no sign is shown: the default of 5 needed exceeds the four slots,
      // so none counts as unneeded, and the reduction is 0.
      show(kAddSign, main_ != 0 && !cover);
      item->setEnabled(main_ != 0);
    }
  }
}

// Previews the outcome once at least one sub material is chosen or limit raises cover one. The
// holder is emptied before that test, so a withdrawn choice also removes the old preview.
void CPanelResearchUnit::UpdateResult() {
  engine::Node* holder = FindByTagPath(this, {kRoot, kBody, kResultHolder});
  if (holder == nullptr) return;
  holder->removeAllChildren();
  const CUnitCard* card = main_ ? User().GetUnitCardByDBID(main_) : nullptr;
  if (card == nullptr || (subs_.empty() && CalcDecreaseMeterial() == 0)) return;
  CUnitCardLargeView* view = CUnitCardLargeView::create();
  if (view == nullptr) return;
  const unsigned grade = card->GetGrade();
  // A main material already at the top grade is previewed at that same grade, any other one grade
  // higher.
  const uint8_t next = static_cast<uint8_t>(grade >= research_rules::kTopGrade ? grade : grade + 1);
  // The preview carries the main material's type and the new grade but no particular unit, which
  // is why the nation is hidden.
  view->Update(0, card->GetType(), 0, 0, next, 0, 0);
  view->SetIsVisibleNation(false);
  holder->addChild(view, 0, kResultCardTag);
}

void CPanelResearchUnit::UpdateInfo() {
  engine::Node* body = FindByTagPath(this, {kRoot, kBody});
  const uint32_t credit = Amount(_sUserResourceInfo::kCredit);
  const uint32_t material = Amount(_sUserResourceInfo::kResearchMaterial);
  SetLabelAt(body, {kBalance}, std::to_string(material));
  SetLabelAt(body, {kCreditCost}, std::to_string(credits_), credit < credits_ ? kShort : kWhite);
  SetLabelAt(body, {kMaterialCost}, std::to_string(researchMaterial_), material < researchMaterial_ ? kShort : kWhite);
  // Needs a valid requirement, both balances and enough materials. With 3 needed, a reduction of 1
  // and two subs give 3 and pass, while one sub gives 2 and leaves the button off. Balances
  // exactly equal to the costs pass.
  const bool ready = Requirement().has_value() && credit >= credits_ && material >= researchMaterial_ &&
                     CalcDecreaseMeterial() + subs_.size() >= required_;
  if (auto* menu = FindByTagPath(this, {2000, 2100})) {
    for (engine::Node* child : menu->getChildren()) {
      if (auto* item = dynamic_cast<engine::MenuItem*>(child)) item->setEnabled(ready);
    }
  }
  const CUnitCard* card = main_ ? User().GetUnitCardByDBID(main_) : nullptr;
  SetMetarialExplain(card ? card->GetGrade() : research_rules::kNoGrade);
}

// A grade above kTopGrade stands for no main material and swaps the explanation for the hint. The
// count shown is required_, so UpdateSubMeterial has to have run for the current main.
void CPanelResearchUnit::SetMetarialExplain(unsigned grade) {
  engine::Node* body = FindByTagPath(this, {kRoot, kBody});
  if (body == nullptr) return;
  const bool none = grade > research_rules::kTopGrade;
  if (engine::Node* node = body->getChildByTag(kNoMainExplain)) node->setVisible(none);
  if (engine::Node* node = body->getChildByTag(kExplain)) node->setVisible(!none);
  if (none) return;
  SetLabelAt(body, {kGradeLetter}, research_rules::GradeLetter(grade), research_rules::GradeColor(grade));
  SetLabelAt(body, {kNeeded}, std::to_string(required_));
}

// Swaps the image of grade button 7 while the lab's special effect is not running. The sheet is
// loaded before the frame is looked up in it, and a frame that is not found leaves the button as
// it was.
void CPanelResearchUnit::UpdateUsableUnitGradeButton() {
  if (EffectRunning()) return;
  auto* button = FindAs<engine::MenuItemSprite>(this, {kRoot, kBody, kGradeButtons, 7});
  if (button == nullptr) return;
  CResourceFileManager& resources = *singleton<CResourceFileManager>::InstancePtr();
  resources.LoadSpriteCache(kLabSheet, eSheetSource::External, eSheetKeep::Temporary);
  char frame[80];
  std::snprintf(frame, sizeof frame, "image_basecamp_building_researchlab_unit_grade_%d_d.png", 7);
  if (engine::Sprite* image = resources.GetSprite(frame)) button->setNormalImage(image);
}

// The button's tag is the grade it describes. Negative tags are refused before the cast, which
// would turn them into huge unsigned grades.
void CPanelResearchUnit::OnSelectUnitGrade(engine::Ref* sender) {
  auto* button = dynamic_cast<engine::Node*>(sender);
  const _sResearchLabData* lab = Loader().GetBuildingResearchLabData();
  if (button == nullptr || lab == nullptr || button->getTag() < 0) return;
  const unsigned grade = static_cast<unsigned>(button->getTag());
  // The top grade's description names its level as if the effect ran.
  const std::optional<research_rules::RequiredLevel> required =
      research_rules::RequiredLevelOf(*lab, grade, Lab().Level, grade == research_rules::kTopGrade);
  if (!required) return;
  const int level = static_cast<int>(required->level), base = static_cast<int>(required->base);
  // The top grade gets a text of its own followed by the level on a second line; other grades get
  // one line with both the required level and the base level.
  const std::string text = grade == research_rules::kTopGrade
                               ? UiText(kTopGradeText) + "\n" + FormatUiText(kLevelText, {level})
                               : FormatUiText(kLevelText, {level, base});
  OpenDescriptionAt(GetSceneBase(), UiText(kDescriptionTitle), text, engine::Vec2(640, 417.6f));
}

// Offers units from grade 0 up to the highest the lab can handle now, from level 1 to the level
// cap. The lab hides itself as the last step, so a select panel that could not be created leaves
// it visible; CallbackMethod shows it again.
void CPanelResearchUnit::OnSelectMainMeterial(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  if (scene == nullptr) return;
  const uint8_t highest = static_cast<uint8_t>(research_rules::HighestGrade(Lab().Level, EffectRunning()));
  auto* select = CPanelResearchMeterialSelect::create(scene, CPanelResearchMeterialSelect::eMain,
                                                      CPanelResearchMeterialSelect::kAllTypes, 0, highest, 1,
                                                      User().gsSetting.UnitLevelCap, 0);
  if (select == nullptr) return;
  select->SetListener(this, eMainChosen);
  select->SetSelectUnit(main_);
  scene->addChild(select, 0, CPanelResearchMeterialSelect::kTag);
  setVisible(false);
}

void CPanelResearchUnit::OnSelectSubsideMeterial(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  const CUnitCard* card = main_ ? User().GetUnitCardByDBID(main_) : nullptr;
  if (scene == nullptr || card == nullptr) return;
  const uint8_t grade = card->GetGrade();
  // Lowest and highest grade are both the main material's, so only its own grade is listed. Its
  // limit raises go in as the extra, so they count toward the used total: with a main raised once,
  // two unraised subs make 3.
  auto* select = CPanelResearchMeterialSelect::create(scene, CPanelResearchMeterialSelect::eSub,
                                                      CPanelResearchMeterialSelect::kAllTypes, grade, grade, 1,
                                                      User().gsSetting.UnitLevelCap, card->GetDBInfo().LimitRaise);
  if (select == nullptr) return;
  select->SetListener(this, eSubChosen);
  // Capped before narrowing to 8 bits, where 300 would otherwise become 44. The limit is set
  // before the earlier choice is handed over, because the select panel takes units only while
  // there is room.
  select->SetMostSubMaterials(static_cast<uint8_t>(std::min(required_, 255u)));
  select->SetDisableUnit(main_);
  for (uint64_t unit : subs_) select->SetSelectUnit(unit);
  scene->addChild(select, 0, CPanelResearchMeterialSelect::kTag);
  setVisible(false);
}

// Sends the main material and the subs numbered from 1 in the order chosen, so subs A and B go out
// as 1 = A and 2 = B. An empty list is allowed when limit raises exist to stand in for it. If
// sending fails, nothing is stored and the choice stays.
void CPanelResearchUnit::OnTryResearch(engine::Ref*) {
  if (main_ == 0) return;
  Net::CFastMap<unsigned short, unsigned long long> materials;
  unsigned short position = 1;
  for (uint64_t unit : subs_) materials[position++] = unit;
  if (materials.empty() && LimitRaises() == 0) return;
  if (!SendGameRequest(&C2GS::Proxy::RQ_ResearchUnit, static_cast<unsigned long long>(main_), materials)) return;
  // Kept for the reply, which removes them whether or not the lab is still open.
  Pending& kept = User().ResearchOf(singleton<CServerClock>::InstancePtr()->GetUserGuid());
  kept.main = main_;
  kept.subs = subs_;
}

void CPanelResearchUnit::CallbackMethod(unsigned long id, void* data) {
  // The art request's answer, sent by ShowResult: the result is opened now that the request has
  // finished.
  if (id == CB_UPDATE_COMPLETE) {
    Update();
    return;
  }
  if (id != eMainChosen && id != eSubChosen) return;
  setVisible(true);
  // The pointer must have been an IResearchMaterialChoice when it was turned into void. The select
  // panel has several bases, so a pointer to another of them would sit at a different address and
  // break this cast.
  auto* choice = static_cast<IResearchMaterialChoice*>(data);
  if (id == eMainChosen) {
    main_ = choice ? choice->GetFocusedUnit() : 0;
    UpdateMainMeterial();  // a new main material starts without sub materials
  } else {
    subs_ = choice ? choice->GetChosenUnits() : std::vector<uint64_t>{};
  }
  // This order matters: the first call sets the needed count and costs for the new choice, and
  // UpdateInfo then compares the balances with them.
  UpdateSubMeterial();
  UpdateInfo();
  UpdateResult();
}

void CPanelResearchUnit::ShowResult(const _sDBUnitInfo& unit) {
  const uint16_t specs[] = {unit.SpecID};
  art_.Request(specs);  // its answer (9999) shows the result
}

void CPanelResearchUnit::OnResearchSuccess(const _sDBUnitInfo& unit) {
  main_ = 0;  // the materials are gone
  subs_.clear();
  ShowResult(unit);
}

// The retry count is not needed here, since Update takes it from the pending result when it opens
// the panel.
void CPanelResearchUnit::OnReTrySuccess(const _sDBUnitInfo& unit, uint8_t) { ShowResult(unit); }

// Redraws the lab first, then opens the recruit popup on top to present the accepted unit. If the
// registered panel cannot be opened or is of another type, the cast gives null and just the redraw
// remains.
void CPanelResearchUnit::OnConfirm(uint64_t unit) {
  if (unit == 0) return;
  const uint64_t ids[] = {unit};
  Update();
  if (auto* recruit =
          dynamic_cast<IPanelRecruitUnitPopup*>(OpenRegisteredPanel(GetSceneBase(), kRecruitUnitPopupTag))) {
    recruit->Present(ids, this);
  }
}
