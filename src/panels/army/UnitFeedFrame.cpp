#include "panels/army/UnitFeedFrame.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "data/Singleton.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/LabelProtocol.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "panels/army/PanelBaseUnitSelect.h"
#include "panels/army/PanelMeterialUnitSelect.h"
#include "panels/kit/NodeText.h"
#include "panels/kit/TagPath.h"
#include "platform/SoundManager.h"
#include "state/UserInfoMgr.h"
#include "system/PlatformLog.h"
#include "ui/GaugeBar.h"
#include "ui/SceneBase.h"
#include "ui/UnitCardView.h"

namespace {

CUserInfoMgr& User() { return *singleton<CUserInfoMgr>::InstancePtr(); }

void Sound(int n) { singleton<CSoundManager>::InstancePtr()->PlayUIEffectSound(static_cast<uint8_t>(n)); }

engine::Node* ChildAt(engine::Node* node, size_t index) {
  return node && index < node->getChildren().size() ? node->getChildren()[index] : nullptr;
}

// The slot's card view anew: the old one (tag 3000) goes, a filled slot shows the card centred.
engine::Node* ShowCard(engine::Node* slot, CUnitCard* card, int z) {
  if (slot == nullptr) return nullptr;
  if (engine::Node* old = slot->getChildByTag(CUnitFeedFrame::kCardTag)) slot->removeChild(old);
  if (card == nullptr) return nullptr;
  CUnitCardView* view = MakeUnitCardView(card, eUnitCardView::Small);
  if (view == nullptr) return nullptr;
  view->setAnchorPoint({0.5f, 0.5f});
  const engine::Size size = slot->getContentSize();
  view->setPosition({size.width / 2, size.height / 2});
  slot->addChild(view, z, CUnitFeedFrame::kCardTag);
  return view;
}

constexpr const char* kLoopFrames = "image_common_effect_enhance_a0_%02d.png";

}  // namespace

engine::Node* FrameAnimation(const char* format, int frames, float delay, bool forever) {
  engine::SpriteFrameCache& cache = engine::SpriteFrameCache::instance();
  std::vector<engine::SpriteFrame*> list;
  char name[96];
  for (int i = 0; i < frames; ++i) {
    std::snprintf(name, sizeof name, format, i);
    if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(name)) list.push_back(frame);
  }
  if (list.empty()) return nullptr;
  engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(list.front());
  if (sprite == nullptr) return nullptr;
  engine::Animate* animate = engine::Animate::create(engine::Animation::create(list, delay));
  if (forever) {
    sprite->runAction(engine::RepeatForever::create(animate));
  } else {
    sprite->runAction(animate);
  }
  return sprite;
}

CUnitFeedFrame::~CUnitFeedFrame() { CommitResult(); }

bool CUnitFeedFrame::initFrame(CSceneBase* scene, const char* layout) {
  if (!InitWithLayout(scene, layout)) return false;
  SetFullScreen(true);
  SetTouchOnChildrenOnly(true);
  return true;
}

void CUnitFeedFrame::HandlerRegisterStep() {
  RegisterHandler(eBaseSelect, engine::menuSelector(&CUnitFeedFrame::OnBaseUnitSelect));
  RegisterHandler(eMaterialSelect, engine::menuSelector(&CUnitFeedFrame::OnMeterialUnitSelect));
  RegisterHandler(eConfirm, engine::menuSelector(&CUnitFeedFrame::OnConfirm));
}

void CUnitFeedFrame::keyBackClicked() { Close(); }

void CUnitFeedFrame::onExit() {
  CKitPanel::onExit();
  stopAllActions();
  if (engine::Node* slots = FindByTagPath(this, {1000, 1200, 1230})) {
    for (engine::Node* slot : slots->getChildren()) {
      if (engine::Node* view = slot->getChildByTag(kCardTag)) view->stopAllActions();
    }
  }
}

const CUnitCard* CUnitFeedFrame::BaseCard() const { return base_ ? User().GetUnitCardByDBID(base_) : nullptr; }

std::vector<uint64_t> CUnitFeedFrame::MaterialIds() const {
  std::vector<uint64_t> ids;
  for (const auto& [index, id] : materials_) {
    if (id != 0) ids.push_back(id);
  }
  return ids;
}

unit_pick::IndexedUnits CUnitFeedFrame::RequestMap() const {
  unit_pick::IndexedUnits map;
  for (const auto& [index, id] : materials_) {
    if (id != 0) map.Add(index, id);
  }
  return map;
}

void CUnitFeedFrame::Show() {
  Refresh();
  setVisible(true);
}

void CUnitFeedFrame::OnBaseUnitSelect(engine::Ref*) {
  CSceneBase* scene = GetSceneBase();
  CPanelBaseUnitSelect* list = scene ? MakeBaseList() : nullptr;
  if (list == nullptr) {
    engine::platformLog(engine::LogPriority::Warn, "UnitFeed", "the base list cannot be made; the panel stays");
    return;
  }
  list->SetHandler(this);
  if (base_) list->SetSelectUnit(base_);
  materials_.clear();
  scene->addChild(list);
  setVisible(false);
}

void CUnitFeedFrame::OnMeterialUnitSelect(engine::Ref*) {
  if (base_ == 0 && MaterialsNeedBase()) return;
  CSceneBase* scene = GetSceneBase();
  CPanelMeterialUnitSelect* list = scene ? MakeMaterialList() : nullptr;
  if (list == nullptr) {
    engine::platformLog(engine::LogPriority::Warn, "UnitFeed", "the material list cannot be made; the panel stays");
    return;
  }
  list->SetHandler(this);
  if (base_) list->SetBaseUnitDBID(base_);
  for (uint64_t id : MaterialIds()) list->SetSelectUnit(id);
  scene->addChild(list);
  setVisible(false);
}

void CUnitFeedFrame::OnConfirm(engine::Ref*) {
  if (base_ == 0 || step_ != 0 || RequestMap().empty()) return;
  SendRequest();
}

void CUnitFeedFrame::CallbackMethod(unsigned long id, void* data) {
  switch (id) {
    case eGaugeStretch: OnGaugeStretch(); break;
    case eBaseClosed: Show(); break;
    case eBaseChosen:
      base_ = data ? *static_cast<uint64_t*>(data) : 0;
      materials_.clear();
      Show();
      break;
    case eMaterialsChosen: {
      materials_.clear();
      uint16_t index = 0;
      if (data) {
        for (uint64_t unit : *static_cast<std::vector<uint64_t>*>(data)) {
          if (unit != 0) materials_[index++] = unit;
        }
      }
      Show();
      break;
    }
    default: break;
  }
}

void CUnitFeedFrame::Refresh() {
  UpdateBaseUnit();
  UpdataMeterialUnits();
  UpdateInfo();
}

void CUnitFeedFrame::UpdateBaseUnit() {
  engine::Node* slot = ChildAt(FindByTagPath(this, {1000, 1200, 1210}), 0);
  CUnitCard* card = base_ ? User().GetUnitCardByDBID(base_) : nullptr;
  if (engine::Node* view = ShowCard(slot, card, BaseCardZ())) DecorateBaseCard(view);
}

void CUnitFeedFrame::UpdataMeterialUnits() {
  engine::Node* slots = FindByTagPath(this, {1000, 1200, 1230});
  for (uint16_t i = 0; i < kSlots; ++i) {
    const auto found = materials_.find(i);
    CUnitCard* card = found != materials_.end() ? User().GetUnitCardByDBID(found->second) : nullptr;
    ShowCard(slots ? slots->getChildByTag(i) : nullptr, card, 0);
  }
  const int extra = materials_.size() > kSlots ? static_cast<int>(materials_.size() - kSlots) : 0;
  engine::Node* extraMenu = FindByTagPath(this, {1000, 1200, 1240});
  engine::Node* extraButton = extraMenu ? extraMenu->getChildByTag(0) : nullptr;
  if (auto* label = dynamic_cast<engine::LabelProtocol*>(extraButton ? extraButton->getChildByTag(0) : nullptr)) {
    label->setString(std::to_string(extra));
  }
  if (auto* menu = dynamic_cast<engine::Menu*>(extraMenu)) menu->setEnabled(extra > 0);
  const CUnitCard* base = BaseCard();
  const bool takes = base && TakesMaterials(*base);
  if (auto* menu = FindAs<engine::Menu>(this, {1000, 1200, 1230})) menu->setEnabled(takes);
  if (!takes) {
    if (auto* menu = dynamic_cast<engine::Menu*>(extraMenu)) menu->setEnabled(false);
  }
}

void CUnitFeedFrame::SetMenusEnabled(bool enabled) {
  for (std::initializer_list<int> path : {std::initializer_list<int>{1000, 1200, 1210}, {1000, 1200, 1230},
                                          {1000, 1200, 1240}, {2000, 2100}}) {
    if (auto* menu = FindAs<engine::Menu>(this, path)) menu->setEnabled(enabled);
  }
}

void CUnitFeedFrame::TakeResult(const _sDBUnitInfo& unit) {
  SetMenusEnabled(false);
  result_ = unit;
  resultPending_ = true;
  // The slots' views forget the cards as they go and keep their drawing for the fade.
  for (const auto& [index, id] : materials_) User().DeleteUnitCard(id);
  std::erase_if(materials_, [](const auto& entry) { return entry.first >= kSlots; });
}

void CUnitFeedFrame::FadeMaterials(std::function<void()> then) {
  afterFade_ = std::move(then);
  FadeNext();
}

void CUnitFeedFrame::FadeNext() {
  engine::Node* slots = FindByTagPath(this, {1000, 1200, 1230});
  while (!materials_.empty()) {
    const auto last = std::prev(materials_.end());
    engine::Node* slot = slots ? slots->getChildByTag(last->first) : nullptr;
    engine::Node* view = slot ? slot->getChildByTag(kCardTag) : nullptr;
    materials_.erase(last);
    if (view == nullptr) continue;
    Sound(11);
    view->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::FadeOut::create(0.5f), engine::ScaleTo::create(0.5f, 0.5f)}),
         engine::CallFunc::create([this] { FadeNext(); })}));
    return;
  }
  if (auto then = std::move(afterFade_)) then();
}

void CUnitFeedFrame::AnimateGauge(float target) {
  auto* now = FindAs<CGaugeBar>(this, {1000, 1200, 1220, 1222});
  auto* after = FindAs<CGaugeBar>(this, {1000, 1200, 1220, 1221});
  if (after) after->initGauage(std::min(target, 100.0f));
  if (now == nullptr || now->getBar() == nullptr) {
    // Nothing to watch: every stretch ends at once.
    const int stretches = target > 100.0f ? static_cast<int>(std::ceil(target / 100.0f)) : 1;
    for (int i = 0; i < stretches && step_ != 0; ++i) OnGaugeStretch();
    return;
  }
  now->stopAllActions();
  now->setAnimated(true);
  now->setListener(this, eGaugeStretch);
  now->setCurrent(target);
}

void CUnitFeedFrame::SetAfterGauge(float after) {
  if (auto* gauge = FindAs<CGaugeBar>(this, {1000, 1200, 1220, 1221})) gauge->initGauage(after);
}

void CUnitFeedFrame::SetGauges(float after, float now) {
  for (auto [tag, value] : {std::pair{1221, after}, std::pair{1222, now}}) {
    if (auto* gauge = FindAs<CGaugeBar>(this, {1000, 1200, 1220, tag})) {
      gauge->stopAllActions();
      gauge->setAnimated(false);
      gauge->initGauage(value);
    }
  }
}

void CUnitFeedFrame::StartLoop(int layer, int tag) {
  engine::Node* effects = FindByTagPath(this, {1000, 1200, layer});
  if (effects == nullptr || effects->getChildByTag(tag)) return;
  if (engine::Node* loop = FrameAnimation(kLoopFrames, 12, 0.1f, true)) {
    const engine::Size size = effects->getContentSize();
    loop->setPosition({size.width / 2, size.height / 2});
    effects->addChild(loop, 0, tag);
  }
}

void CUnitFeedFrame::StopLoop(int layer, int tag) {
  engine::Node* effects = FindByTagPath(this, {1000, 1200, layer});
  if (engine::Node* loop = effects ? effects->getChildByTag(tag) : nullptr) effects->removeChild(loop);
}

void CUnitFeedFrame::CommitResult() {
  if (!resultPending_) return;
  resultPending_ = false;
  User().UpdateUnitCard(&result_);
}
