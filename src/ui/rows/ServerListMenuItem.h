#pragma once

#include <cstdint>
#include <string>

#include "engine/MenuHandler.h"
#include "engine/MenuItemSprite.h"
#include "state/AccountServerInfo.h"

// One account server of the login scene's server list: children 100 the name, 101 the status
// (none for an unknown status).
class CServerListMenuItem : public engine::MenuItemSprite {
 public:
  static CServerListMenuItem* create(const _sAccountServerInfo& server, engine::Ref* target,
                                     engine::MenuHandler handler);
  const std::string& GetName() const { return name_; }
  const std::string& GetAddress() const { return address_; }
  uint8_t GetIndex() const { return index_; }
  uint8_t GetStatus() const { return status_; }
  uint8_t GetGroup() const { return group_; }

 private:
  CServerListMenuItem() = default;
  bool Init(const _sAccountServerInfo& server, engine::Ref* target, engine::MenuHandler handler);

  std::string name_;
  std::string address_;
  uint8_t index_ = 0;
  uint8_t status_ = 0;
  uint8_t group_ = 0;
};
