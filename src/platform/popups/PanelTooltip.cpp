/*
 * Shows a tip over the screen and hands it to its manager as a view object. MakeTooltipView
 * creates the panel and wraps it in a TooltipViewHandle, whose methods act on that panel. SetView
 * rebuilds the content of one of the two layers made in initWithSceneBase, so it relies on both
 * being there. StartTooltipSchedule starts two timers: one asks the handler for another tip, the
 * other ends the hold that IsLocked reports. Close sets the hold again, so the timers must be
 * started anew for the next showing.
 */
#include "platform/popups/PanelTooltip.h"

#include <cstdio>

#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "platform/popups/Placement.h"
#include "ui/ResourceFileManager.h"

namespace {

constexpr int kPictureLayer = 1;
constexpr int kAdjutantLayer = 2;

// The frame's sprite; an empty sprite when the art lacks the frame, so that the text it holds
// still shows.
engine::Sprite* Frame(const std::string& name) {
  engine::Sprite* sprite = singleton<CResourceFileManager>::InstancePtr()->GetSprite(name.c_str());
  return sprite ? sprite : engine::Sprite::create();
}

std::string Numbered(const char* pattern, unsigned number) {
  char name[96];
  // The pattern must take one unsigned value: "adjutant_adjutant_%04u.png" with 7 gives
  // "adjutant_adjutant_0007.png". A name longer than 95 characters would be cut to fit.
  std::snprintf(name, sizeof name, pattern, number);
  return name;
}

engine::LabelTTF* TipLabel(const std::string& text, float width, engine::TextHAlignment align) {
  auto* label = engine::LabelTTF::create(text, "Droid sans", 22, engine::Size(width, 0), align,
                                         engine::TextVAlignment::Center);
  label->setColor(engine::kWhite);
  return label;
}

class TooltipViewHandle : public ITooltipView {
 public:
  explicit TooltipViewHandle(CPanelTooltip* panel) : panel_(panel) {}
  void SetTag(int tag) override { panel_->setTag(tag); }
  void SetView(short type, short picture, const std::string& text) override {
    // The casts turn a negative value into a large one: type -1 becomes 65535, which matches
    // neither mode and leaves both layers hidden.
    panel_->SetView(static_cast<uint16_t>(type), static_cast<uint16_t>(picture), text);
  }
  void StartTooltipSchedule() override { panel_->StartTooltipSchedule(); }
  void Close() override { panel_->Close(); }
  bool IsLocked() const override { return panel_->IsHolding(); }
  void AttachTo(engine::Node* parent, int z) override {
    panel_->setZOrder(z);
    // A panel that already has a parent only gets the new z order; it is not moved to the given
    // parent.
    if (parent && !panel_->getParent()) parent->addChild(panel_.get(), z);
  }

 private:
  engine::RefPtr<CPanelTooltip> panel_;  // retained while the manager keeps the view
};

}  // namespace

CPanelTooltip* CPanelTooltip::create(CSceneBase* scene, ICallBackHandler* handler) {
  auto* panel = new CPanelTooltip(handler);
  return engine::finishCreate(panel, panel->initWithSceneBase(scene));
}

bool CPanelTooltip::initWithSceneBase(CSceneBase* scene) {
  if (!CPanelBase::initWithSceneBase(scene)) return false;
  const engine::Size window = engine::Director::instance().getWinSize();
  // The layers are fully transparent and window-sized, so percent positions in them are percent of
  // the window. SetView finds them by these tags and uses them without a null check.
  for (int tag : {kPictureLayer, kAdjutantLayer}) {
    auto* layer = engine::LayerColor::create(engine::Color4B{0, 0, 0, 0}, window.width, window.height);
    PlaceInPercent(layer, this, 50, 50, {0.5f, 0.5f}, tag);
  }
  setOpacity(200);
  return true;
}

void CPanelTooltip::StartTooltipSchedule() {
  schedule(&CPanelTooltip::scheduleRefresh, kRefreshSeconds);
  schedule(&CPanelTooltip::scheduleHolding, kHoldingSeconds);
}

void CPanelTooltip::scheduleRefresh(float) {
  if (handler_) ReportTo(handler_, kRefreshTip, this);
}

void CPanelTooltip::scheduleHolding(float) { holding_ = false; }

void CPanelTooltip::SetView(uint16_t mode, uint16_t number, const std::string& text) {
  engine::Node* picture = getChildByTag(kPictureLayer);
  engine::Node* adjutant = getChildByTag(kAdjutantLayer);
  // Hiding both first keeps the old mode's layer from staying visible when the mode changes.
  picture->setVisible(false);
  adjutant->setVisible(false);
  CResourceFileManager* resources = singleton<CResourceFileManager>::InstancePtr();
  // The sheets are loaded before the build step, which looks up its frames by name.
  resources->LoadSpriteCache("adjutant/adjutant.plist", eSheetSource::Packaged, eSheetKeep::Temporary);
  resources->LoadSpriteCache("tooltip/tooltip.plist", eSheetSource::Packaged, eSheetKeep::Temporary);
  engine::Node* layer = mode == ePicture ? picture : mode == eAdjutant ? adjutant : nullptr;
  if (!layer) return;
  layer->setVisible(true);
  // Without this, the nodes of earlier tips would pile up under the new one.
  layer->removeAllChildren();
  if (mode == ePicture) BuildPicture(layer, number, text);
  else BuildAdjutant(layer, number, text);
}

void CPanelTooltip::BuildPicture(engine::Node* layer, uint16_t picture, const std::string& text) {
  auto* frame = engine::LayerColor::create(engine::Color4B{0, 0, 0, 125}, 1100, 320);
  PlaceInPercent(frame, layer, 50, 68, {0.5f, 0.5f}, 0);
  PlaceInPercent(Frame(Numbered("tooltip_tooltip_img_%04u.png", picture)), frame, 50, 50, {0.5f, 0.5f}, 1);
  engine::Sprite* back = Frame("tooltip_tooltip_text_bg.png");
  PlaceInPercent(back, layer, 50, 11, {0.5f, 0}, 3);
  PlaceInPercent(Frame("tooltip_tooltip_todaytip.png"), back, 50, 77, {0.5f, 0.5f}, 4);
  // Anchor y 1 pins the label's top edge at 63 percent of the text background, so a longer text
  // grows downwards.
  PlaceInPercent(TipLabel(text, 800, engine::TextHAlignment::Center), back, 50, 63, {0.5f, 1}, 2);
}

void CPanelTooltip::BuildAdjutant(engine::Node* layer, uint16_t adjutant, const std::string& text) {
  engine::Sprite* back = Frame("tooltip_tooltip_text_bg.png");
  PlaceInPercent(back, layer, 50, 11, {0.5f, 0}, 3);
  PlaceInPercent(Frame("tooltip_tooltip_todaytip.png"), back, 31, 78, {0, 0.5f}, 4);
  PlaceInPercent(TipLabel(text, 640, engine::TextHAlignment::Left), back, 32, 63, {0, 1}, 2);
  // Anchor (0, 0) puts the portrait's lower left corner on the bottom edge, 10 percent in: x is
  // 128 in a window 1280 wide. The final 1 is a tag, not a z order.
  PlaceInPercent(Frame(Numbered("adjutant_adjutant_%04u.png", adjutant)), layer, 10, 0, {0, 0}, 1);
}

void CPanelTooltip::Close() {
  // Set before the base call, because leaving the parent can release the panel when no view holds
  // it.
  holding_ = true;
  CPanelBase::Close();
}

std::unique_ptr<ITooltipView> MakeTooltipView(CSceneBase* scene, ICallBackHandler* handler) {
  CPanelTooltip* panel = CPanelTooltip::create(scene, handler);
  if (!panel) return nullptr;
  return std::make_unique<TooltipViewHandle>(panel);
}
