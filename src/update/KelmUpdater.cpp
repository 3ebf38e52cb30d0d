/*
 * Runs the update as a state machine driven by replies: UpdateFSM sends a request, OnDownload
 * receives the answer through Receiver, checks and writes it, then calls UpdateFSM for the next
 * step. InitUpdater has to come first, as it sets the base URL, the checker's folder and the
 * starting state; ReadyToUpdater then runs up to eState_Status, where the machine rests. CreateUFL
 * moves entries from totalUpdateList_ to downloadList_, and RunUpdater fetches them one by one
 * while the folder recorders note what was written. Once stopped_ is set, replies are dropped and
 * no step is taken until InitUpdater clears it.
 */
#include "update/KelmUpdater.h"

#include <tinyxml2.h>
#include <zlib.h>

#include <cctype>
#include <cstdarg>
#include <iterator>

#include "data/DataFileMgr.h"
#include "data/Singleton.h"
#include "data/tables/CampaignRecords.h"
#include "engine/HttpClient.h"
#include "engine/HttpRequest.h"
#include "state/SettingInfoMgr.h"
#include "state/TooltipMgr.h"
#include "system/FileUtils.h"
#include "system/PlatformLog.h"
#include "update/ServerListDocument.h"
#include "update/WritableFolder.h"

namespace {

const char* const kLogTag = "Updater";
const char* const kProductName = "Tarvesh";
const char* const kFileListName = "tarvesh.clf";
// The base URL ends in "/root/" when this is requested, so the ".." reaches the list one level up,
// in the quality folder.
const char* const kFileListUrlTail = "../tarvesh.clf";

std::string ServerListUrlTail() { return std::to_string(CKelmUpdater::kClientVersion) + ".xml"; }
std::string ServerListName() { return "dsif/" + ServerListUrlTail(); }

// A file path as the path of a URL: '/' and the unreserved characters stay, every other byte
// is percent-escaped (a '#' or '?' in a name would otherwise end the path).
std::string UrlPath(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url;
  for (const char c : path) {
    // Bytes from 0x80 up must not be negative here: isalnum is undefined for them and the shift
    // below would index outside kHex. A space, 0x20, comes out as "%20".
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 15];
    }
  }
  return url;
}

uint32_t BodyCrc(const std::vector<char>& body) {
  return static_cast<uint32_t>(
      crc32_z(0L, reinterpret_cast<const Bytef*>(body.data()), body.size()));
}

__attribute__((format(printf, 1, 2))) void Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  engine::platformLogv(engine::LogPriority::Info, kLogTag, format, args);
  va_end(args);
}

}  // namespace

// The engine object that the HTTP client retains and calls back; it outlives the updater only
// while the client still holds it, and then reaches nobody.
class CKelmUpdater::Receiver : public engine::Ref {
 public:
  explicit Receiver(CKelmUpdater* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }
  void OnProbe(engine::HttpClient*, engine::HttpResponse* response) {
    if (owner_) owner_->OnProbe(response);
  }
  void OnDownload(engine::HttpClient*, engine::HttpResponse* response) {
    if (owner_) owner_->OnDownload(response);
  }

 private:
  CKelmUpdater* owner_;
};

CKelmUpdater::CKelmUpdater() : receiver_(engine::adoptRef(new Receiver(this))) {}

CKelmUpdater::~CKelmUpdater() {
  CancelRequests();
  // Cancelling may leave the client holding the receiver, so the owner pointer is cleared too; a
  // callback that still arrives then finds null instead of a destroyed updater.
  receiver_->Detach();
}

const char* CKelmUpdater::LanguageFolder(unsigned languageIndex) {
  static const char* const kFolders[] = {"", "kor", "eng", "idn", "ger", "arb"};
  return languageIndex < std::size(kFolders) ? kFolders[languageIndex] : "";
}

const char* CKelmUpdater::QualityFolder(unsigned qualityIndex) {
  return qualityIndex == 1 ? "low" : "high";
}

void CKelmUpdater::CancelRequests() {
  engine::HttpClient::getInstance().cancelRequestsForTarget(receiver_.get());
}

void CKelmUpdater::InitUpdater() {
  CancelRequests();
  totalUpdateList_.clear();
  downloadList_.clear();
  accountServers_.clear();
  recorders_.clear();
  downloadCount_ = 0;
  checker_.Initialize(kProductName, 1, engine::FileUtils::instance().getWritablePath());
  state_ = eState_RequestServerList;
  updateStatus_ = eStatus_Unknown;
  failures_ = 0;
  awaitingFile_ = false;
  stopped_ = false;
  displayOpen_ = false;
  httpReady_ = false;
  currentFileName_.clear();
  baseUrl_ = config_.downloadHost + "/root/storage/dsif/";
}

void CKelmUpdater::CheckHTTPStatus() {
  engine::HttpRequest* request = engine::HttpRequest::create();
  request->setRequestType(engine::HttpRequest::Type::Get);
  request->setUrl(baseUrl_ + ServerListUrlTail());
  request->setTag(ServerListName());
  request->setResponseCallback(receiver_.get(), engine::httpResponseSelector(&Receiver::OnProbe));
  engine::HttpClient::getInstance().send(request);
}

void CKelmUpdater::OnProbe(engine::HttpResponse* response) {
  // A refused or silent host gives no status line: the probe is simply repeated.
  if (response->getResponseCode() != 0) httpReady_ = true;
}

void CKelmUpdater::ReadyToUpdater() { UpdateFSM(); }

int CKelmUpdater::CreateUFL(const char* folder, bool append) {
  if (!append) {
    downloadList_.clear();
    downloadCount_ = 0;
  }
  downloadCount_ =
      CUpdateFileChecker::GenerateUpdateList(totalUpdateList_, downloadList_, folder ? folder : "");
  return downloadCount_;
}

void CKelmUpdater::StartUpdate(eUpdateMode mode, ICallBackHandler* handler) {
  if (displayOpen_) {
    if (mode != eUpdateMode_Battle || mode_ != eUpdateMode_InPlace) {
      Log("CKelmUpdater::StartUpdate mode %d joins the running update", static_cast<int>(mode));
      return;
    }
    mode_ = mode;  // the update scene replaces the modal's scene and takes the downloads over
    if (shell_) shell_->BeginUpdate(mode, handler);
    return;
  }
  mode_ = mode;
  // Set before RunUpdater: with an empty download list that call runs straight through to
  // EndDisplay, which does nothing while this is false, so EndUpdate would not be sent.
  displayOpen_ = true;
  if (shell_) shell_->BeginUpdate(mode, handler);
  if (mode == eUpdateMode_InPlace) RunUpdater();
}

void CKelmUpdater::SetBattleStartInfo(const _sBattleStartInfomation& info) {
  battleStart_ = info;
  CTooltipMgr& tips = *singleton<CTooltipMgr>::InstancePtr();
  if (info.BattleKind != eBattleKind_Campaign) {
    tips.SetAdjutantPicture(0);
  } else if (const _sMission_Data* mission =
                 singleton<CDataFileMgr>::InstancePtr()->GetDataFileLoader().GetMissionData(
                     info.CampaignId, info.MissionId)) {
    tips.SetAdjutantPicture(mission->adjutant);
  }
}

void CKelmUpdater::RunUpdater() {
  state_ = eState_Download;
  // With an answer outstanding only the state changes; OnDownload takes the next step itself. A
  // second request here would overwrite currentFileName_, and the first answer would be dropped
  // although its entry has left the list.
  if (!awaitingFile_) UpdateFSM();
}

void CKelmUpdater::StartFunctionUpdateComplete() {
  state_ = eState_Finish;
  UpdateFSM();
}

void CKelmUpdater::StopUpdate() {
  if (shell_ == nullptr) {
    Log("CKelmUpdater::StopUpdate UpdateScene is null");
    return;
  }
  shell_->ShowFailure(eUpdateFailure::Connection);
}

void CKelmUpdater::Stop(eUpdateFailure failure) {
  // Set before cancelling, so an answer delivered meanwhile is ignored; StopUpdate by itself shows
  // the popup without setting this.
  stopped_ = true;
  CancelRequests();
  if (failure == eUpdateFailure::Connection) {
    StopUpdate();
  } else if (shell_) {
    shell_->ShowFailure(failure);
  }
}

void CKelmUpdater::HTTPDownload(const std::string& urlTail, const std::string& name) {
  // On a retry both parameters refer to these very members. Assigning a string to itself keeps its
  // text, but clearing the members first would empty the arguments as well.
  currentUrlTail_ = urlTail;
  currentFileName_ = name;
  awaitingFile_ = true;
  const std::string url = baseUrl_ + urlTail;
  Log("[[HTTPDownload Request:%s]]\n", url.c_str());
  engine::HttpRequest* request = engine::HttpRequest::create();
  request->setRequestType(engine::HttpRequest::Type::Get);
  request->setUrl(url);
  request->setTag(name);
  request->setResponseCallback(receiver_.get(),
                               engine::httpResponseSelector(&Receiver::OnDownload));
  engine::HttpClient::getInstance().send(request);
  Log("[[HTTPDownload Request Complete]]\n");
}

void CKelmUpdater::OnDownload(engine::HttpResponse* response) {
  const std::string& tag = response->getHttpRequest()->getTag();
  if (stopped_ || tag != currentFileName_) {
    Log("[[Download File Check Error:%s %s]]\n", tag.c_str(), currentFileName_.c_str());
    return;
  }
  awaitingFile_ = false;
  if (!response->isSucceed()) {
    Log("[[Download Error Code[%ld]: %s]]\n", response->getResponseCode(),
        response->getErrorBuffer().c_str());
    RetryOrStop("failed");
    return;
  }
  const std::vector<char>& body = response->getResponseData();
  // Only listed files have a CRC to meet; the server list and the file list arrive in earlier
  // states and are checked when they are parsed.
  if (state_ == eState_Download && BodyCrc(body) != currentElement_.crc) {
    RetryOrStop("CRC-32 differs from the list");
    return;
  }
  const std::string& root = checker_.GetBaseFolder();
  // Written before the recorder hears of it below; the other way round a record could hold a CRC
  // for a file that did not reach the disk. A failed write stops at once, without a retry.
  if (!writable_folder::WriteFile(root, currentFileName_, body.data(), body.size())) {
    Log("[[Download Write Failed:%s%s]]\n", root.c_str(), currentFileName_.c_str());
    Stop(eUpdateFailure::Write);
    return;
  }
  // Tries are counted per file: two failures on one and two on the next do not add up to a stop.
  failures_ = 0;
  Log("[[Download Complete:%s%s]]\n", root.c_str(), currentFileName_.c_str());
  if (state_ == eState_Download && !DownloadCompletedElement(currentElement_)) {
    Stop(eUpdateFailure::Write);
    return;
  }
  UpdateFSM();
}

void CKelmUpdater::RetryOrStop(const char* why) {
  // With kMaxTries 3, failures_ at 0 or 1 sends the request again; at 2 the third bad answer makes
  // 2 + 1 >= 3 and stops.
  if (failures_ + 1 >= kMaxTries) {
    Log("[[Download Failed. Connection Error! Stop Update.]]\n");
    Stop(eUpdateFailure::Connection);
    return;
  }
  ++failures_;
  Log("[[Download Failed : %s%s (%s)]]\n", checker_.GetBaseFolder().c_str(),
      currentFileName_.c_str(), why);
  HTTPDownload(currentUrlTail_, currentFileName_);
}

void CKelmUpdater::UpdateFSM() {
  if (stopped_) return;
  switch (state_) {
    case eState_RequestServerList:
      // The state moves on before the request goes out, so it already names what to do with the
      // answer when OnDownload calls back. A retry resends without passing here and leaves it
      // unchanged.
      state_ = eState_ReadServerList;
      HTTPDownload(ServerListUrlTail(), ServerListName());
      break;
    case eState_ReadServerList: {
      if (!LoadDestinationServerInfo()) {
        Log("[[Server List Refused:%s]]\n", ServerListName().c_str());
        Stop(eUpdateFailure::Connection);
        return;
      }
      const auto& settings = singleton<CSettingInfoMgr>::InstancePtr()->settings;
      // Language 2 and quality 1 append "eng/low/root/" to the update server's base; the file list
      // and the files are requested from there.
      baseUrl_ = updateServer_ + LanguageFolder(settings.languageIndex) + "/" +
                 QualityFolder(settings.graphicQualityIndex) + "/root/";
      state_ = eState_RequestFileList;
      UpdateFSM();
      break;
    }
    case eState_RequestFileList:
      state_ = eState_Compare;
      HTTPDownload(kFileListUrlTail, kFileListName);
      break;
    case eState_Compare:
      if (!CompareFileLists()) {
        Stop(eUpdateFailure::Connection);
        return;
      }
      state_ = eState_Status;
      UpdateFSM();
      break;
    case eState_Status:
      // A checker version of 10208 asks for a new app, 10207 or lower does not. No request
      // follows, so the machine rests here until RunUpdater or StartFunctionUpdateComplete sets
      // another state.
      updateStatus_ =
          checker_.GetVersion() > kClientVersion ? eStatus_NewAppRequired : eStatus_Updatable;
      break;
    case eState_Download:
      if (downloadList_.empty()) {
        EndOfDownloads();
        break;
      }
      currentElement_ = downloadList_.front();
      downloadList_.pop_front();
      if (shell_ && mode_ != eUpdateMode_InPlace) {
        // With a total of 5, the first pop leaves 4 and shows 5 - 4 = 1 of 5.
        shell_->ShowProgress(
            static_cast<uint32_t>(downloadCount_ - static_cast<int>(downloadList_.size())),
            static_cast<uint32_t>(downloadCount_));
      }
      HTTPDownload(UrlPath(currentElement_.filepath), currentElement_.filepath);
      break;
    case eState_Finish:
      Finish();
      break;
    default:
      break;
  }
}

bool CKelmUpdater::LoadDestinationServerInfo() {
  tinyxml2::XMLDocument document;
  const std::string path = checker_.GetBaseFolder() + ServerListName();
  if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return false;
  ServerList list;
  if (!ReadServerList(document, kClientVersion, list)) return false;
  updateServer_ = list.updateServer;
  accountServers_.insert(accountServers_.end(), list.accountServers.begin(),
                         list.accountServers.end());
  return true;
}

bool CKelmUpdater::CompareFileLists() {
  // The server's list is read once for its folders and its files.
  tinyxml2::XMLDocument server;
  FolderList folders;
  int listed = checker_.LoadDocument(kFileListName, server);
  if (listed == CUpdateFileChecker::eSuccess) listed = checker_.Document2FolderList(server, folders);
  if (listed != CUpdateFileChecker::eSuccess) {
    Log("[[GenerateUpdateList Result[%d]:%s]]", listed, checker_.GetErrorText().c_str());
    return false;
  }
  for (const auto& [path, name] : folders) {
    if (recorders_.count(path)) continue;
    auto recorder = std::make_unique<CCLFRecorder>();
    // Joined without a separator, so the path has to carry its own trailing '/'.
    recorder->Init(&checker_, path + name);
    recorders_.emplace(path, std::move(recorder));
  }
  CheckSumMap merged;
  // Map insert keeps what is there: a path recorded in two folders counts with the record of the
  // folder that sorts first.
  for (const auto& [path, recorder] : recorders_)
    merged.insert(recorder->GetRecords().begin(), recorder->GetRecords().end());
  // A list without entries has nothing due.
  checker_.CreateTotalUpdateList(server, merged, totalUpdateList_);
  for (const CheckSumElement& element : totalUpdateList_) DispatchDirtyElement(element);
  return true;
}

void CKelmUpdater::DispatchDirtyElement(const CheckSumElement& element) {
  // The map runs in path order, so of two nested folders the shorter prefix takes the entry:
  // "data/" comes before "data/ui/". An entry under no listed folder goes to no recorder.
  for (const auto& [path, recorder] : recorders_) {
    if (element.filepath.compare(0, path.size(), path) == 0) {
      recorder->InsertDirty(element);
      return;
    }
  }
}

bool CKelmUpdater::DownloadCompletedElement(const CheckSumElement& element) {
  for (const auto& [path, recorder] : recorders_) {
    // A recorder without dirty entries is passed over. When no recorder matches the result is
    // true, because false would stop the whole update as a write failure.
    if (recorder->IsDirty() && element.filepath.compare(0, path.size(), path) == 0)
      return recorder->InsertElement(element);
  }
  return true;
}

void CKelmUpdater::EndOfDownloads() {
  if (mode_ == eUpdateMode_InPlace) {
    EndDisplay();
  } else if (shell_) {
    shell_->DownloadsEnded(mode_);
  }
}

void CKelmUpdater::Finish() {
  // The state stays at eState_Finish with the display open, so StartFunctionUpdateComplete has to
  // be called again after the presentation.
  if (mode_ == eUpdateMode_Presentation && shell_ && !shell_->IsPresentationFinished()) return;
  Log("[[Update Complete]]");
  if (shell_) shell_->ExcludeDownloadsFromBackup();
  EndDisplay();
}

void CKelmUpdater::EndDisplay() {
  if (!displayOpen_) return;
  // Cleared before the shell is told, so a StartUpdate made from within EndUpdate opens a new
  // display instead of joining the one that is closing.
  displayOpen_ = false;
  if (shell_) shell_->EndUpdate(mode_);
}
