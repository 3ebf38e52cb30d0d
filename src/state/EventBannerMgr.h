#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "data/CallBackHandler.h"

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

struct _sEventBannerNode {
  uint16_t index = 0;
  uint16_t imgindex = 0;  // the banner picture
  std::string linkaddress;
  bool ispopup = false;  // pops up by itself when the base camp opens
  uint8_t type = 0;
};

// The event banners of event/eventbanner.xml in the writable folder (reached as
// singleton<CEventBannerMgr>). A banner lacking one of its five children is skipped; an integer
// text that does not scan (or does not fit) keeps the value of the banner read before; the first
// banner of an index wins.
class CEventBannerMgr : public ICallBackHandler {
 public:
  static constexpr const char* kFileName = "event/eventbanner.xml";

  // Clear, then LoadEventFromXml.
  int InitEventBanner();
  // 0 when the file cannot be read or parsed, else XmlDocumentLoad.
  int LoadEventFromXml();
  // 0 without xml_root (the list stays); otherwise the list is emptied and 0 returned without
  // head or event_node, else the banners are read and 1 returned.
  int XmlDocumentLoad(const tinyxml2::XMLDocument* document);
  // One banner into node (which carries the values of the banner before); false when a child
  // is missing.
  bool ReadEventFromXml(const tinyxml2::XMLElement* element, _sEventBannerNode& node) const;

  const _sEventBannerNode* GetEventNode(unsigned char index) const;
  // The first popup banner whose index is above the settings' lastpopupindex, or null.
  const _sEventBannerNode* FindCurrentEventNode() const;
  const std::map<uint16_t, _sEventBannerNode>& GetEventNodes() const { return banners_; }
  int GetHead() const { return head_; }
  void Clear();

  void CallbackMethod(unsigned long eventId, void* data) override;

 private:
  int head_ = 0;
  std::map<uint16_t, _sEventBannerNode> banners_;
};
