#include "session/SessionCore.h"

#include <utility>

#include "data/Singleton.h"
#include "engine/Director.h"
#include "engine/MainThreadQueue.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "platform/popups/PanelNetworkLock.h"
#include "state/Saturate.h"
#include "state/ServerClock.h"
#include "system/PlatformLog.h"
#include "ui/ControlLayer.h"

namespace {

constexpr int kWatchPriority = -1;  // before the lock layer's pump in the same frame

void Log(const char* text) { engine::platformLog(engine::LogPriority::Debug, "Session", text); }

}  // namespace

// A scheduler target of the session's own (the session is no engine object).
class CSessionCore::FrameWatch final : public engine::Ref {};

CSessionCore::CSessionCore() : m_Watch(engine::adoptRef<engine::Ref>(new FrameWatch)) {}

CSessionCore::~CSessionCore() {
  engine::Director::instance().scheduler().unscheduleUpdate(m_Watch.get());
  m_Queued.clear();
  DisconnectServer();
  ReleaseLock();
  m_NetClient.reset();  // before the proxies and stubs it holds
}

void CSessionCore::DeleteSafely(CSessionCore* session) {
  if (!session) return;
  if (session->m_InFrameMove == 0) {
    delete session;
    return;
  }
  engine::MainThreadQueue::instance().post([session] { delete session; });
}

void CSessionCore::InitNetwork() {
  if (m_NetClient) return;
  m_NetClient.reset(Net::CNetClient::Create());
  m_NetClient->SetEventSink(static_cast<Net::INetClientEvent*>(this));
  m_NetClient->AttachProxy(&m_C2ASProxy);
  m_NetClient->AttachProxy(&m_C2GSProxy);
  m_NetClient->AttachStub(static_cast<AS2C::Stub*>(this));
  m_NetClient->AttachStub(static_cast<GS2C::Stub*>(this));
}

void CSessionCore::Lock() {
  m_LockTimer = 0;
  if (m_LockPanel) return;  // one layer: a second Lock only restarts the clock
  CPanelNetworkLock* panel = CPanelNetworkLock::create(nullptr, [this](float dt) { Update(dt); });
  if (!panel) return;
  m_LockPanel = panel;
  if (engine::Scene* scene = engine::Director::instance().getRunningScene()) {
    scene->addChild(panel);
    panel->StartPump();
  }
  StartWatch();  // follows the layer to the next scene (and places it when none runs yet)
}

void CSessionCore::UnLock() {
  if (m_Retransmitting) {
    m_LockTimer = 0;
    return;
  }
  ReleaseLock();
}

void CSessionCore::ReleaseLock() {
  m_Retransmitting = false;
  m_LockTimer = 0;
  if (!m_LockPanel) return;
  CPanelNetworkLock* panel = m_LockPanel.get();
  panel->removeFromParent();
  // The layer may be running its own update (this pump): the autorelease pool lets it go at the
  // end of the frame instead of now.
  panel->retain();
  panel->autorelease();
  m_LockPanel = nullptr;
  if (!m_Queued.empty()) StartWatch();
}

void CSessionCore::Update(float dt) {
  ++m_PumpCount;
  if (m_NetClient) {
    Net::ErrorInfoPtr error;
    ++m_InFrameMove;
    m_NetClient->FrameMove(0, nullptr, error);
    --m_InFrameMove;
  }
  m_LockTimer += dt;
  if (m_PendingConnect == AccountServer || m_PendingConnect == GameServer) {
    ConnectServer(static_cast<eConnectServerType>(m_PendingConnect));
    return;
  }
  if (!IsLock()) {
    SendQueued();
    return;
  }
  if (m_LockTimer <= m_Settings.lockTimeoutSeconds) return;
  m_LockTimer = 0;
  if (m_ConnectState == 1) {
    Log("OnConnect Timeout");
    if (m_ConnectTryCount <= m_Settings.connectTimeoutRetries) {
      ConnectServer(m_ConnectServerType);
      return;
    }
  } else if (m_ConnectState == 2) {
    Log("OnRequest Timeout");
    // A lost request is recovered once: restoring again when the restore or the retransmit
    // itself goes unanswered would hold the lock for ever.
    if (m_ConnectServerType == GameServer && !m_Restoring && !m_Retransmitting) {
      m_Restoring = true;
      m_RetransmitAfterRestore = true;
      ConnectServer(GameServer);
      return;
    }
    m_Restoring = false;
  } else {
    return;  // the lock stays and the clock restarts
  }
  Fail(500);
}

bool CSessionCore::RequestGS(const GameRequest& send) {
  if (IsLock() || !m_NetClient || !send) return false;
  Lock();
  Net::RmiContext context = Net::RmiContext::ReliableSend;
  send(m_C2GSProxy, Net::HostID_Server, context, ++m_RequestSerial);
  return true;
}

bool CSessionCore::RequestAS(const AccountRequest& send) {
  if (IsLock() || !m_NetClient || !send) return false;
  Lock();
  Net::RmiContext context = Net::RmiContext::ReliableSend;
  send(m_C2ASProxy, Net::HostID_Server, context);
  return true;
}

void CSessionCore::RequestGSWhenUnlocked(GameRequest send) {
  if (!send) return;
  m_Queued.push_back(std::move(send));
  SendQueued();
}

void CSessionCore::SendQueued() {
  if (IsLock() || m_Queued.empty() || !m_NetClient) return;
  GameRequest send = std::move(m_Queued.front());
  m_Queued.pop_front();
  RequestGS(send);
}

bool CSessionCore::CountFailure(Net::RmiID request) {
  uint8_t& failures = m_Failures[request];
  if (failures < m_Settings.failedRequestRepeats) {
    ++failures;
    return true;
  }
  m_Failures.erase(request);
  return false;
}

void CSessionCore::CountSuccess(Net::RmiID request) { m_Failures.erase(request); }

int64_t CSessionCore::ServerNow() const {
  return SaturatedDifference(singleton<CServerClock>::InstancePtr()->GetDeviceTime(),
                             m_ServerTimeOffset);
}

void CSessionCore::SetServerTimeFrom(int64_t serverTime) {
  CServerClock& clock = *singleton<CServerClock>::InstancePtr();
  m_ServerTimeOffset = SaturatedDifference(clock.GetDeviceTime(), serverTime);
  clock.SetOffset(m_ServerTimeOffset);
}

CControlLayer* CSessionCore::SceneLayer() const {
  engine::Scene* scene = engine::Director::instance().getRunningScene();
  if (!scene || scene->getChildren().empty()) return nullptr;
  engine::Node* first = scene->getChildren().front();
  if (first == m_LockPanel.get()) return nullptr;
  return dynamic_cast<CControlLayer*>(first);
}

void CSessionCore::StartWatch() {
  engine::Director::instance().scheduler().scheduleUpdate(
      m_Watch.get(), [this](float) { Watch(); }, kWatchPriority, false);
}

void CSessionCore::Watch() {
  engine::Scene* scene = engine::Director::instance().getRunningScene();
  if (m_LockPanel && scene && m_LockPanel->getParent() != scene) {
    // The scene changed under the lock: the layer goes on with the new one, so the pump and
    // the time-out go on too.
    engine::RefPtr<CPanelNetworkLock> panel = m_LockPanel;
    panel->removeFromParent();
    scene->addChild(panel.get());
    panel->StartPump();
  }
  if (m_PendingQuit && SceneLayer()) ShowQuitPopup(*std::exchange(m_PendingQuit, std::nullopt));
  SendQueued();
  if (!m_LockPanel && !m_PendingQuit && m_Queued.empty()) {
    engine::Director::instance().scheduler().unscheduleUpdate(m_Watch.get());
  }
}
