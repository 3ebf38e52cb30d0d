#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "battle/BattleActionNode.h"

// The calculator's node output. Nodes wait in the pending list until the battle manager takes
// them; taken nodes move to the played list and stay alive there until the next clear, so a
// node is never freed while its animation plays.
class CActionListMgr {
 public:
  CActionListMgr() = default;
  CActionListMgr(const CActionListMgr&) = delete;
  CActionListMgr& operator=(const CActionListMgr&) = delete;
  virtual ~CActionListMgr();

  // Appends to the pending list, which takes ownership; a null node is refused (false).
  virtual bool PutAction(std::unique_ptr<_sBattleActionNode> node);
  // The first pending node, or null. take = true moves it to the played list; false peeks.
  virtual _sBattleActionNode* GetAction(bool take);
  // Frees every node of both lists.
  virtual void ClearActionList();

  std::size_t PendingCount() const { return m_pending.size(); }
  std::size_t PlayedCount() const { return m_played.size(); }

 private:
  std::deque<std::unique_ptr<_sBattleActionNode>> m_pending;
  std::vector<std::unique_ptr<_sBattleActionNode>> m_played;
};
