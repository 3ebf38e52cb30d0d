#include "battle/ActionListMgr.h"

CActionListMgr::~CActionListMgr() = default;

bool CActionListMgr::PutAction(std::unique_ptr<_sBattleActionNode> node) {
  if (!node) return false;
  pending_.push_back(std::move(node));
  return true;
}

_sBattleActionNode* CActionListMgr::GetAction(bool take) {
  if (pending_.empty()) return nullptr;
  _sBattleActionNode* node = pending_.front().get();
  if (take) {
    played_.push_back(std::move(pending_.front()));
    pending_.pop_front();
  }
  return node;
}

void CActionListMgr::ClearActionList() {
  pending_.clear();
  played_.clear();
}
