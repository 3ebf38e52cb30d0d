#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "state/AccountServerInfo.h"

// The player's device-side settings and, per account server, the accounts the player signed in
// with (reached as singleton<CSettingInfoMgr>; main thread only). They are kept in setting.xml
// in the writable folder; the screens that change a setting call Save.
class CSettingInfoMgr {
 public:
  // The values written to setting.xml, with their defaults.
  struct SystemSettings {
    bool bgmSound = true;
    bool effectSound = true;
    bool pushNotice = true;
    bool unitUpgradeNotify = true;
    bool vibration = false;
    uint16_t lastBattle = 1;  // campaign
    uint16_t lastMission = 1;
    float lastBattleOffset = 0.0f;  // the battle list's scroll offset, points
    float playSpeed = 1.4f;         // battle speed factor
    bool storyPresentation = false;
    bool unitUpgradeNotifyHelp = false;
    bool useTerms = false;
    uint8_t lastPopupIndex = 0;  // event banner shown last as a popup
    uint8_t lastPopupDay = 0;
    uint8_t currentAccountServerIndex = 0;
    bool prologue = false;
    uint16_t languageIndex = 0;  // 0 = none chosen yet
    uint16_t graphicQualityIndex = 0;
    bool playWorldViewScenario = true;
    bool authTutorial = false;
  };

  // Values for other screens that are never written to the file.
  struct TransientSettings {
    bool battleRestart = false;     // the replay flag
    uint8_t nextBattlePanel = 1;    // the battle-information panel's mode, 1 to 4
    bool campaignCompleteNotice = false;
    bool shopBadgeNotice = false;
    // The headquarters badge: set from the start, cleared when the commander panel opens.
    bool battleCommanderNotice = true;
    // Where the operation-area panel restores its view.
    bool operationAreaViewKept = false;
    float operationAreaZoom = 0.0f;
    float operationAreaX = 0.0f;  // points
    float operationAreaY = 0.0f;  // points
  };

  struct _sAccountInfo {
    uint8_t serverIndex = 0;
    uint8_t lastAccountType = 0;  // 0 none
    std::map<uint8_t, std::string> accountIds;  // by account (sign-in) type
  };

  // What the last Load found.
  enum class eLoad {
    NotLoaded,
    NoFile,     // defaults; the next save creates the file
    IoError,    // defaults; saving stays off this run so the old file survives
    BadFile,    // defaults; the old bytes were kept as setting.xml.bad
    NoSettings, // a document without xml_root/systemsetting (kept as setting.xml.bad too)
    Loaded
  };

  static constexpr const char* kFileName = "setting.xml";
  static constexpr const char* kBadFileName = "setting.xml.bad";

  CSettingInfoMgr();
  // Saves (when loaded) before it goes.
  ~CSettingInfoMgr();
  CSettingInfoMgr(const CSettingInfoMgr&) = delete;
  CSettingInfoMgr& operator=(const CSettingInfoMgr&) = delete;

  // Every setting and transient value to its default, no accounts; saving is left as it is.
  void Init();
  // Reads setting.xml; false only for a document without the settings element. Unreadable,
  // unparsable and missing files all leave the defaults (see eLoad).
  bool Load();
  eLoad GetLoadResult() const { return loadResult_; }
  // Init, then the settings from a file's bytes (no file is touched): BadFile, NoSettings or
  // Loaded.
  eLoad ReadSettings(const std::string& bytes);
  // Writes setting.xml atomically when saving is enabled; 1 on success, 0 otherwise (the old
  // file then stays as it was).
  int Save();
  bool IsSaveEnabled() const { return saveEnabled_; }
  // The file's bytes as Save writes them.
  std::string SerializeSettings() const;

  // For a switch to another account server: sound, notices, battle and banner values and the
  // transient values go back to their defaults; language, graphic quality, terms, prologue,
  // world-view, authentication tutorial and the accounts stay.
  void ChangeAccountServerInit();

  const _sAccountInfo* GetAccountInfo(uint8_t serverIndex) const;
  _sAccountInfo* GetAccountInfo(uint8_t serverIndex);
  const std::vector<_sAccountInfo>& GetAccountInfos() const { return accounts_; }
  // Empty when the server or type has none.
  std::string GetAccountID(uint8_t serverIndex, uint8_t accountType) const;
  // Type 0, or an id that is blank or holds control characters, changes nothing; otherwise the type becomes the server's last one and its id is set,
  // the server's record being appended when it has none.
  void SetAccountID(uint8_t serverIndex, uint8_t accountType, const std::string& id);
  void SetAccountID(uint8_t accountType, const std::string& id);
  uint8_t GetLastAccountType() const;
  // Only for a current server that has a record.
  void SetLastAccountType(uint8_t accountType);

  // Stores the flag and starts music track 1 or stops the music.
  void SetBGM(bool on);
  // Stores the flag; off stops every playing effect sound.
  void SetEffectSound(bool on);

  const _sAccountServerInfo& GetAccountServerInfo() const { return accountServer_; }
  void SetAccountServerInfo(const _sAccountServerInfo& server) { accountServer_ = server; }

  // The game server session's text; memory only, never saved or logged.
  const std::string& GetSessionText() const { return sessionText_; }
  void SetSessionText(const std::string& text) { sessionText_ = text; }

  SystemSettings settings;
  TransientSettings transient;

 private:
  std::string FilePath() const;
  void KeepBadFile();

  std::vector<_sAccountInfo> accounts_;
  _sAccountServerInfo accountServer_;
  std::string sessionText_;
  bool saveEnabled_ = false;
  eLoad loadResult_ = eLoad::NotLoaded;
};
