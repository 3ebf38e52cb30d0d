#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battlescene/scene/BattleStartInfo.h"
#include "engine/RefPtr.h"
#include "state/AccountServerInfo.h"
#include "update/CLFRecorder.h"
#include "update/CheckSumElement.h"
#include "update/UpdateFileChecker.h"
#include "update/UpdaterShell.h"

class ICallBackHandler;

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

struct UpdaterConfig {
  // Where the server-list document is fetched: "http://host[:port]" without a trailing '/'.
  std::string downloadHost;
};

// Keeps the game's downloadable files in the writable folder up to date with the update server
// (reached as singleton<CKelmUpdater>; main thread only). At start-up it probes the download
// host, fetches the server-list document of this client version and the server's file list,
// and compares the list with the per-folder records; callers then choose folders (CreateUFL)
// and start an update, which fetches the chosen files one at a time. A body is written only
// when its CRC-32 is the list's, under a temporary name that is then renamed; a failed or
// wrong response is tried again, and the third in a row stops the update with the connection
// popup. Every stop shows a popup through the shell; nothing waits without end. Deleting the
// updater cancels its requests.
class CKelmUpdater {
 public:
  static constexpr int kClientVersion = 10207;
  static constexpr uint8_t kMaxTries = 3;  // responses of one request, counting the first

  // The steps of the machine (UpdateFSM).
  enum eState {
    eState_RequestServerList = 0,
    eState_ReadServerList = 1,
    eState_RequestFileList = 2,
    eState_Compare = 3,
    eState_Status = 4,
    eState_Download = 5,
    eState_Finish = 6,
  };
  // GetUpdateStatus.
  enum eStatus { eStatus_Unknown = 0, eStatus_NewAppRequired = 1, eStatus_Updatable = 2 };

  CKelmUpdater();
  ~CKelmUpdater();
  CKelmUpdater(const CKelmUpdater&) = delete;
  CKelmUpdater& operator=(const CKelmUpdater&) = delete;

  void SetConfig(const UpdaterConfig& config) { config_ = config; }
  // Not owned; null stops all reports.
  void SetShell(IUpdaterShell* shell) { shell_ = shell; }

  // Lists, account servers, status and recorders cleared; the checker on the writable folder;
  // state 0, not ready, base URL back at the download host. Cancels what is outstanding.
  void InitUpdater();
  // Asks the download host for the server-list document; its own answer with an HTTP status
  // (any) makes the updater ready. The logo scene repeats it every 5 s until then.
  void CheckHTTPStatus();
  // Starts the machine: server list, file list, comparison, status.
  void ReadyToUpdater();
  // Without append the download list is emptied first. Moves every out-of-date file whose path
  // begins with folder (a plain prefix: "data" also takes "database/x") to the download list;
  // its size, which becomes the progress total.
  int CreateUFL(const char* folder, bool append);
  // Starts the update of the download list in a mode; see IUpdaterShell::BeginUpdate. In mode
  // 1 with nothing due the handler has its CB_UPDATE_COMPLETE before this returns. While an
  // update is shown the files queued since join it and no second display opens; only a battle
  // start turns a running in-place update into a battle-mode one (its end is the battle).
  void StartUpdate(eUpdateMode mode, ICallBackHandler* handler);
  // The battle a mode-2 update ends on; also picks the loading tip's adjutant picture: the
  // mission's for a campaign battle (unchanged without its record), else 0 (one at random).
  void SetBattleStartInfo(const _sBattleStartInfomation& info);
  const _sBattleStartInfomation& GetBattleStartInfo() const { return battleStart_; }
  // State 5: the downloads (the update scene calls it once it has entered); a file already
  // asked for is awaited, not asked for again.
  void RunUpdater();
  // State 6: the end of the update (the update scene calls it when the display may end).
  void StartFunctionUpdateComplete();
  // The connection-failure popup; the machine does not move on.
  void StopUpdate();

  bool IsHTTPReady() const { return httpReady_; }
  int GetUpdateStatus() const { return updateStatus_; }
  int GetState() const { return state_; }
  bool IsStopped() const { return stopped_; }
  // An update has begun and not yet ended (nor stopped: a stop ends the app).
  bool IsUpdating() const { return displayOpen_; }
  eUpdateMode GetUpdateMode() const { return mode_; }
  const std::string& GetBaseURL() const { return baseUrl_; }
  int GetDownloadCount() const { return downloadCount_; }
  const CheckSumList& GetTotalUpdateList() const { return totalUpdateList_; }
  const CheckSumList& GetDownloadList() const { return downloadList_; }
  const std::vector<_sAccountServerInfo>& GetAccountServers() const { return accountServers_; }
  const CUpdateFileChecker& GetChecker() const { return checker_; }

  // The language folder of a settings language index ("" for 0 and unknown ones), the quality
  // folder of a graphic quality index.
  static const char* LanguageFolder(unsigned languageIndex);
  static const char* QualityFolder(unsigned qualityIndex);

 private:
  class Receiver;
  friend class Receiver;

  void UpdateFSM();
  void HTTPDownload(const std::string& urlTail, const std::string& name);
  void OnProbe(engine::HttpResponse* response);
  void OnDownload(engine::HttpResponse* response);
  // A failed or wrong response: the same request again, or the stop after the third.
  void RetryOrStop(const char* why);
  // A popup and no further step.
  void Stop(eUpdateFailure failure);
  bool LoadDestinationServerInfo();
  bool CompareFileLists();
  void DispatchDirtyElement(const CheckSumElement& element);
  bool DownloadCompletedElement(const CheckSumElement& element);
  void EndOfDownloads();
  void Finish();
  void EndDisplay();
  void CancelRequests();

  UpdaterConfig config_;
  IUpdaterShell* shell_ = nullptr;
  engine::RefPtr<Receiver> receiver_;

  int state_ = eState_RequestServerList;
  CheckSumList totalUpdateList_;
  CheckSumList downloadList_;
  CUpdateFileChecker checker_;
  int downloadCount_ = 0;
  std::string currentUrlTail_;
  std::string currentFileName_;
  CheckSumElement currentElement_;
  bool awaitingFile_ = false;  // a request sent and its answer not yet in
  uint8_t failures_ = 0;
  int updateStatus_ = eStatus_Unknown;
  eUpdateMode mode_ = eUpdateMode_Startup;
  bool displayOpen_ = false;  // BeginUpdate called, EndUpdate not yet
  bool stopped_ = false;
  bool httpReady_ = false;
  std::string baseUrl_;
  std::string updateServer_;
  std::map<std::string, std::unique_ptr<CCLFRecorder>> recorders_;  // by folder path
  std::vector<_sAccountServerInfo> accountServers_;
  _sBattleStartInfomation battleStart_;
};
