#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "battle/RandomGenerator.h"
#include "data/CallBackHandler.h"
#include "state/TooltipView.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

struct _sTooltipItem {
  int16_t type = 0;  // 2 = an adjutant tip
  int16_t image = 0;
  std::string text;
};

// The tips shown one at a time while files download or a battle is prepared (reached as
// singleton<CTooltipMgr>). It loads the tips of the player's language, owns the tooltip view
// (made through the view hook) and picks a new tip at random whenever the view asks.
class CTooltipMgr : public ICallBackHandler {
 public:
  static constexpr int kViewTag = 400055;
  static constexpr unsigned long kChangeTip = 1000;  // the view's change timer

  CTooltipMgr();
  // Closes and releases the view.
  ~CTooltipMgr() override;
  CTooltipMgr(const CTooltipMgr&) = delete;
  CTooltipMgr& operator=(const CTooltipMgr&) = delete;

  // Loads the tips and makes the view for the scene (releasing a view made before).
  void InitTooltip(CSceneBase* scene);
  // Reads tooltip/tooltip_<language, two digits>.xml from the packaged assets; 0 when it does
  // not parse, else XmlDocumentLoad.
  int LoadTooltip();
  // 0 without xml_root; otherwise the tips are numbered 1, 2, 3 ... in file order and 1 returned.
  int XmlDocumentLoad(const tinyxml2::XMLDocument* document);
  // One tip into item (which carries the values of the tip before); false when a child is
  // missing or type or image has no text.
  bool ReadItem(const tinyxml2::XMLElement* element, _sTooltipItem& item) const;

  // Shows a tip, starts the view's timer and adds it to the parent (when given) at z.
  void OpenTooltip(engine::Node* parent, int z);
  // False while the view is locked; otherwise closes it (when there is one).
  bool CloseTooltip();
  // A tip other than the last one (any tip when there are fewer than two) goes to the view.
  void ResetTooltipView();
  void CallbackMethod(unsigned long eventId, void* data) override;
  void Clear() { tips_.clear(); }

  // The coming battle's adjutant picture; 0 = none (adjutant tips then draw one of 1 to 4).
  void SetAdjutantPicture(uint8_t picture) { adjutantPicture_ = picture; }
  uint8_t GetAdjutantPicture() const { return adjutantPicture_; }
  void SetRandSeed(uint32_t seed) { random_.SetRandSeed(seed); }
  const std::map<uint16_t, _sTooltipItem>& GetTips() const { return tips_; }
  uint16_t GetLastTip() const { return lastTip_; }
  ITooltipView* GetView() const { return view_.get(); }
  // The file name for a language.
  static std::string FileName(unsigned language);

 private:
  CRandomGenerator random_;
  std::unique_ptr<ITooltipView> view_;
  uint16_t lastTip_ = 0;
  uint8_t adjutantPicture_ = 0;
  std::map<uint16_t, _sTooltipItem> tips_;
};
