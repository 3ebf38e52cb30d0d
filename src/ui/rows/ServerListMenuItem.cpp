/*
 * Builds one server row out of an account server record. Creation goes through create, which runs
 * Init and hands the result to finishCreate; Init copies the record's values into members, so the
 * getters answer from the row itself, then makes the three button images and the text labels.
 */
#include "ui/rows/ServerListMenuItem.h"

#include <iterator>

#include "data/Singleton.h"
#include "ui/ResourceFileManager.h"
#include "ui/rows/RowParts.h"

namespace {

enum eTag { eTag_Name = 100, eTag_Status = 101 };

struct StatusLook {
  unsigned short text;
  _tagRGBA color;
};
// Indexed by the server's status, so the order counts: status 3 gives text 9006 in green.
constexpr StatusLook kStatusLooks[] = {
    {9003, rows::rgb(255, 247, 21)},  {9004, rows::rgb(232, 38, 38)},
    {9005, rows::rgb(231, 237, 239)}, {9006, rows::rgb(128, 243, 52)},
    {9007, rows::rgb(0, 222, 255)},
};

}  // namespace

CServerListMenuItem* CServerListMenuItem::create(const _sAccountServerInfo& server,
                                                 engine::Ref* target, engine::MenuHandler handler) {
  auto* row = new CServerListMenuItem;
  return engine::finishCreate(row, row->Init(server, target, handler));
}

bool CServerListMenuItem::Init(const _sAccountServerInfo& server, engine::Ref* target,
                               engine::MenuHandler handler) {
  name_ = server.name;
  address_ = server.address;
  index_ = server.index;
  status_ = server.status;
  group_ = server.group;
  singleton<CResourceFileManager>::InstancePtr()->LoadSpriteCache(
      "internalui/ui.plist", eSheetSource::Packaged, eSheetKeep::Temporary);
  if (!rows::InitImages(this, "internalui_ui_server_list_n.png", "internalui_ui_server_list_s.png",
                        "internalui_ui_server_list_d.png", target, handler)) {
    return false;
  }
  rows::AddLabel(this, eTag_Name, name_, {3, 50, 0, 50},
                 {24, rows::rgb(255, 255, 255), engine::TextHAlignment::Left});
  // Statuses 0 to 4 have a look; 5 or more would read past the table, so such a row gets no status
  // label.
  if (status_ < std::size(kStatusLooks)) {
    const StatusLook& look = kStatusLooks[status_];
    rows::AddLabel(this, eTag_Status, rows::UiText(look.text), {82.7f, 50}, {24, look.color});
  }
  return true;
}
