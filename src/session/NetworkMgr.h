#pragma once

#include "net/RmiContext.h"
#include "session/RoutedReplies.h"

// The server session as the game reaches it (singleton<CNetworkMgr>::InstancePtr()): the
// session core (CSessionCore) with every reply's handling (CRoutedReplies, generated from
// src/protocol/Replies.routes on the steps of CReplySteps; the overrides the table leaves to
// hand-written code live in ReplyHooks.cpp and ErrorHooks.cpp beside this file). Each reply
// override releases the request lock, writes what the reply carries into the client state and
// hands the reply to the running scene's sink (the base camp's: the sink of the reply's
// family) when that scene is the one the reply belongs to; error replies show their popups or
// pass their code on.
class CNetworkMgr final : public CRoutedReplies {
 public:
  CNetworkMgr() = default;

 protected:
  // The refused reply is handled as its request's failure reply.
  void OnReplyRefused(Net::RmiID reply) override;
};
