/*
 * Looks up packaged strings by language and id without creating a manager as a side effect.
 */
#include "app/PackagedText.h"

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "state/SettingInfoMgr.h"

const char* PackagedText(unsigned short language, unsigned short id) {
  // s_Instance is read directly because InstancePtr would make the missing manager.
  CDataFileMgr* files = singleton<CDataFileMgr>::s_Instance;
  return files ? files->GetDataFileLoader().GetLanguageString(language, id) : nullptr;
}

const char* PackagedTextInSavedLanguage(unsigned short id) {
  const CSettingInfoMgr* settings = singleton<CSettingInfoMgr>::s_Instance;
  return PackagedText(settings ? settings->settings.languageIndex : 0, id);
}
