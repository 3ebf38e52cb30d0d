/*
 * Loads the event banners from an XML file in the writable directory and answers lookups on them.
 * Initialising empties the store, reads and parses the file, and keeps the complete nodes by
 * index. The popup lookup then combines that order with the last popup index from the settings.
 * Lookups return pointers into the store, so they must not be kept across a clear or another load.
 */
#include "state/EventBannerMgr.h"

#include <tinyxml2.h>

#include "data/Singleton.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "system/FileStore.h"
#include "state/SettingInfoMgr.h"
#include "state/XmlValue.h"

namespace {

// The element names, in the order of the file.
const char* const kNodeStrings[] = {"xml_root", "head",        "event_node", "index",
                                    "imgindex", "linkaddress", "ispopup",    "type"};
// Positions in kNodeStrings; both lists must keep the same order.
enum { kRoot, kHead, kEventNode, kIndex, kImgIndex, kLinkAddress, kIsPopup, kType };

}  // namespace

int CEventBannerMgr::InitEventBanner() {
  // Clearing first means a failed load leaves no banners and a head of 0 rather than the earlier
  // ones.
  Clear();
  return LoadEventFromXml();
}

int CEventBannerMgr::LoadEventFromXml() {
  std::string bytes;
  tinyxml2::XMLDocument document;
  const std::string path = engine::FileUtils::instance().getWritablePath() + kFileName;
  // Parsing is tried only after a successful read; either failure logs the same message and
  // returns 0.
  if (file_store::ReadWholeFile(path, bytes) != file_store::eRead::Ok ||
      document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS) {
    engine::platformLogf(engine::LogPriority::Info, "GameState", "Err Invalid Filepath - %s",
                         kFileName);
    return 0;
  }
  return XmlDocumentLoad(&document);
}

int CEventBannerMgr::XmlDocumentLoad(const tinyxml2::XMLDocument* document) {
  const tinyxml2::XMLElement* root =
      document ? document->FirstChildElement(kNodeStrings[kRoot]) : nullptr;
  // Without the root element the stored banners stay as they were; once past this test they are
  // replaced, even if head or event node is missing.
  if (root == nullptr) return 0;
  banners_.clear();
  const tinyxml2::XMLElement* head = root->FirstChildElement(kNodeStrings[kHead]);
  const tinyxml2::XMLElement* first = root->FirstChildElement(kNodeStrings[kEventNode]);
  if (head == nullptr || first == nullptr) return 0;
  xml_value::ReadInteger(head->GetText(), head_);
  _sEventBannerNode node;
  for (const tinyxml2::XMLElement* element = first; element != nullptr;
       element = element->NextSiblingElement()) {
    // The loop visits following siblings of any name, so the required children decide what is a
    // banner. A repeated index does not overwrite the node stored first.
    if (ReadEventFromXml(element, node)) banners_.emplace(node.index, node);
  }
  return 1;
}

bool CEventBannerMgr::ReadEventFromXml(const tinyxml2::XMLElement* element,
                                       _sEventBannerNode& node) const {
  if (element == nullptr) return false;
  const char* index = xml_value::ChildText(element, kNodeStrings[kIndex]);
  const char* image = xml_value::ChildText(element, kNodeStrings[kImgIndex]);
  const tinyxml2::XMLElement* link = element->FirstChildElement(kNodeStrings[kLinkAddress]);
  const char* popup = xml_value::ChildText(element, kNodeStrings[kIsPopup]);
  const char* type = xml_value::ChildText(element, kNodeStrings[kType]);
  // Tested before the first write, so a refused element leaves node untouched.
  if (index == nullptr || image == nullptr || link == nullptr || popup == nullptr ||
      type == nullptr) {
    return false;
  }
  xml_value::ReadInteger(index, node.index);
  xml_value::ReadInteger(image, node.imgindex);
  // The link element must exist but may be empty: GetText is then null and the address becomes an
  // empty string.
  node.linkaddress = link->GetText() ? link->GetText() : "";
  xml_value::ReadBool(popup, node.ispopup);
  xml_value::ReadInteger(type, node.type);
  return true;
}

const _sEventBannerNode* CEventBannerMgr::GetEventNode(unsigned char index) const {
  const auto found = banners_.find(index);
  return found == banners_.end() ? nullptr : &found->second;
}

const _sEventBannerNode* CEventBannerMgr::FindCurrentEventNode() const {
  const uint8_t last = singleton<CSettingInfoMgr>::InstancePtr()->settings.lastPopupIndex;
  // Starts strictly after the last index. With last 3 and banners 2, 4 (no popup) and 7 (popup),
  // the result is 7; null means no later popup is left.
  for (auto it = banners_.upper_bound(last); it != banners_.end(); ++it) {
    if (it->second.ispopup) return &it->second;
  }
  return nullptr;
}

void CEventBannerMgr::Clear() {
  banners_.clear();
  head_ = 0;
}

void CEventBannerMgr::CallbackMethod(unsigned long /*eventId*/, void* /*data*/) {}
