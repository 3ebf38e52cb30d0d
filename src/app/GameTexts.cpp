/*
 * Looks up downloaded texts by number through the data file manager's loader, afresh on every
 * call.
 */
#include "app/GameTexts.h"

#include "data/DataFileMgr.h"
#include "data/Singleton.h"

const char* UIText(unsigned short id) {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetUIString(id);
}

const char* SystemText(unsigned short id) {
  return singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetSystemString(id);
}
