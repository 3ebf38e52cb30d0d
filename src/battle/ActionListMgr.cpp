/*
 * Hands action nodes from a pending queue to a played list, first in, first out.
 */
#include "battle/ActionListMgr.h"

CActionListMgr::~CActionListMgr() = default;

bool CActionListMgr::PutAction(std::unique_ptr<_sBattleActionNode> node) {
  if (!node) return false;
  m_pending.push_back(std::move(node));
  return true;
}

_sBattleActionNode* CActionListMgr::GetAction(bool take) {
  if (m_pending.empty()) return nullptr;
  // Moving the unique_ptr does not move the node, so this pointer stays valid until
  // ClearActionList.
  _sBattleActionNode* node = m_pending.front().get();
  if (take) {
    m_played.push_back(std::move(m_pending.front()));
    m_pending.pop_front();
  }
  return node;
}

void CActionListMgr::ClearActionList() {
  m_pending.clear();
  m_played.clear();
}
