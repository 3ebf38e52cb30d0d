/*
 * Keeps a numbered list of tips read from an XML file and feeds a tip view one random entry at a
 * time. InitTooltip has to run before OpenTooltip has anything to show: it loads the list and
 * makes the view through the hook. OpenTooltip then fills the view and starts its timer, and the
 * change event comes back through CallbackMethod to draw the next tip. Without a hook view_ stays
 * null and the methods here pass over it.
 */
#include "state/TooltipMgr.h"

#include <tinyxml2.h>

#include <cstdio>
#include <ctime>

#include "data/Singleton.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "state/Macro.h"
#include "state/SettingInfoMgr.h"
#include "state/StateHooks.h"
#include "state/XmlValue.h"

namespace {

// The element names, in the order of the file.
const char* const kNodeStrings[] = {"xml_root", "tooltip_item", "type", "image", "text"};
enum { kRoot, kItem, kType, kImage, kText };

constexpr int16_t kAdjutantTip = 2;

}  // namespace

CTooltipMgr::CTooltipMgr() { random_.SetRandSeed(static_cast<uint32_t>(std::time(nullptr))); }

CTooltipMgr::~CTooltipMgr() {
  if (view_) view_->Close();
}

std::string CTooltipMgr::FileName(unsigned language) {
  char name[40];
  // Two digits at least, so language 3 gives tooltip/tooltip_03.xml; even ten digits fit the 40
  // bytes.
  std::snprintf(name, sizeof name, "tooltip/tooltip_%02u.xml", language);
  return name;
}

void CTooltipMgr::InitTooltip(CSceneBase* scene) {
  // Emptied first, so a load that fails leaves no tips of the language before.
  Clear();
  LoadTooltip();
  if (view_) view_->Close();
  view_.reset();
  if (const auto& make = stateHooks().makeTooltipView) view_ = make(scene, this);
  if (view_) view_->SetTag(kViewTag);
}

int CTooltipMgr::LoadTooltip() {
  const unsigned language = singleton<CSettingInfoMgr>::InstancePtr()->settings.languageIndex;
  const engine::FileUtils& files = engine::FileUtils::instance();
  const std::string path = files.fullPathForFilename(FileName(language));
  const std::vector<uint8_t> bytes = files.getFileData(path, "r");
  tinyxml2::XMLDocument document;
  if (bytes.empty() ||
      document.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size()) !=
          tinyxml2::XML_SUCCESS) {
    engine::platformLogf(engine::LogPriority::Info, "GameState", "Err Invalid Filepath - %s",
                         path.c_str());
    return 0;
  }
  return XmlDocumentLoad(&document);
}

int CTooltipMgr::XmlDocumentLoad(const tinyxml2::XMLDocument* document) {
  const tinyxml2::XMLElement* root =
      document ? document->FirstChildElement(kNodeStrings[kRoot]) : nullptr;
  // Returns before the clear, so a document without the root leaves the tips as they are.
  if (root == nullptr) return 0;
  tips_.clear();
  _sTooltipItem item;
  uint16_t number = 0;
  for (const tinyxml2::XMLElement* element = root->FirstChildElement(kNodeStrings[kItem]);
       element != nullptr && number < UINT16_MAX; element = element->NextSiblingElement()) {
    // The number grows only for an item that was read, so the numbers have no gaps.
    // ResetTooltipView draws from 1 to the count and relies on that.
    if (ReadItem(element, item)) tips_.emplace(++number, item);
  }
  return 1;
}

bool CTooltipMgr::ReadItem(const tinyxml2::XMLElement* element, _sTooltipItem& item) const {
  if (element == nullptr) return false;
  const char* type = xml_value::ChildText(element, kNodeStrings[kType]);
  const char* image = xml_value::ChildText(element, kNodeStrings[kImage]);
  const tinyxml2::XMLElement* text = element->FirstChildElement(kNodeStrings[kText]);
  if (type == nullptr || image == nullptr || text == nullptr) return false;
  xml_value::ReadInteger(type, item.type);
  xml_value::ReadInteger(image, item.image);
  item.text = text->GetText() ? text->GetText() : "";
  CMacro::XmlStringSymbolCorrect(item.text);
  return true;
}

void CTooltipMgr::OpenTooltip(engine::Node* parent, int z) {
  if (!view_) return;
  ResetTooltipView();
  view_->StartTooltipSchedule();
  view_->AttachTo(parent, z);
}

bool CTooltipMgr::CloseTooltip() {
  if (view_ && view_->IsLocked()) return false;
  if (view_) view_->Close();
  return true;
}

void CTooltipMgr::ResetTooltipView() {
  const uint32_t count = static_cast<uint32_t>(tips_.size());
  // The upper bound is exclusive: with three tips the draw is 1, 2 or 3. A repeat of the last tip
  // is drawn again, but only with two tips or more, as a single tip would repeat forever.
  uint16_t tip = static_cast<uint16_t>(random_.GetValue(1, count + 1));
  while (count >= 2 && tip == lastTip_) tip = static_cast<uint16_t>(random_.GetValue(1, count + 1));
  lastTip_ = tip;
  const auto found = tips_.find(tip);
  // An empty list finds nothing and leaves the view as it was.
  if (found == tips_.end() || !view_) return;
  const _sTooltipItem& item = found->second;
  int16_t picture = item.image;
  if (item.type == kAdjutantTip) {
    picture = adjutantPicture_ != 0 ? adjutantPicture_
                                    : static_cast<int16_t>(random_.GetValue(1, 5));
  }
  view_->SetView(item.type, picture, item.text);
}

void CTooltipMgr::CallbackMethod(unsigned long eventId, void* /*data*/) {
  if (eventId == kChangeTip) ResetTooltipView();
}
