#pragma once

#include "data/records/PostRecords.h"
#include "net/Guid.h"
#include "ui/rows/ButtonRow.h"

// One mail of the post box: the enclosed item's icon and amount, sender, message, a take button
// (menu tag 1200) and the time left (tag 1100), computed once when the row is built. The row
// keeps copies of the mail and its key in the player's post map.
class CPostBoxMenuItem : public CButtonRow {
 public:
  static CPostBoxMenuItem* create(const Net::Guid& postId, const _sPostInfo& post,
                                  engine::Ref* target, engine::MenuHandler handler);
  const Net::Guid& GetPostID() const { return postId_; }
  const _sPostInfo& GetPostInfo() const { return post_; }

 private:
  CPostBoxMenuItem() = default;
  bool Init(const Net::Guid& postId, const _sPostInfo& post, engine::Ref* target,
            engine::MenuHandler handler);
  void setTimeLabel();

  _sPostInfo post_;
  Net::Guid postId_;
};
