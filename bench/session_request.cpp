#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "data/Singleton.h"
#include "devserver/MockGameServer.h"
#include "devserver/MockPlayer.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "net/NetClient.h"
#include "protocol/C2GS.h"
#include "protocol/GS2C.h"
#include "protocol/ProtocolVersion.h"
#include "session/SessionCore.h"
#include "state/ServerClock.h"
#include "state/SettingInfoMgr.h"
#include "support/EngineSandbox.h"

// One game-server request through the session (lock layer on the scene, send with the next
// serial, the mock server's reply, the reply override, unlock, all pumped by the engine's
// frames) beside the bare client's round trip of the same request against the same mock
// server (proxy, FrameMove, stub) in the same run. Also how many frames of 60 fps the reply
// waits, and that idle frames pump nothing.
namespace {

using test_support::NowUs;

const Net::Guid kUser{Net::PNGUID{0x0A0B0C0D, 0x0102, 0x0304, {5, 6, 7, 8, 9, 10, 11, 12}}};
constexpr double kFrameUs = 1e6 / 60;

class BenchSession final : public CSessionCore {
 public:
  bool RS_LogInGS(Net::HostID, Net::RmiContext&, const long long& serverTime) override {
    UnLock();
    SetServerTimeFrom(serverTime);
    return true;
  }
  bool RS_UserBasicInfo(Net::HostID, Net::RmiContext&, const _sUserBasicInfo&) override {
    UnLock();
    ++replies;
    return true;
  }
  void Point(uint16_t port) { OnGSAddress("127.0.0.1", port, kUser, "bench"); }
  int64_t replies = 0;
};

// The bare client's reply stub.
class BareReplies final : public GS2C::Stub {
 public:
  bool RS_LogInGS(Net::HostID, Net::RmiContext&, const long long&) override { return ++replies, true; }
  bool RS_UserBasicInfo(Net::HostID, Net::RmiContext&, const _sUserBasicInfo&) override {
    return ++replies, true;
  }
  int64_t replies = 0;
};

// Frames until done() holds, each as long as the real time since the last one, so that the
// lock's clock keeps to the real one; at most 10 s.
template <class Done>
int Spin(const Done& done, const char* what) {
  const double start = NowUs();
  double last = start;
  int frames = 0;
  while (!done()) {
    const double now = NowUs();
    engine::Director::instance().step(static_cast<float>((now - last) / 1e6));
    last = now;
    ++frames;
    if (now - start > 10e6) throw std::runtime_error(what);
  }
  return frames;
}

void BM_RequestThroughSession(benchmark::State& state) {
  test_support::EngineSandbox sandbox;
  devserver::MockGameServer server;
  server.AddPlayer(devserver::NewPlayer(kUser, server.ServerTime()));
  engine::Director& director = engine::Director::instance();
  director.runWithScene(engine::Scene::create());
  director.step(0);

  auto* session = new BenchSession;
  session->InitNetwork();
  session->Point(server.GetPort());
  session->ReadyToConnectServer(CSessionCore::GameServer);
  Spin([&] { return !session->IsLock(); }, "no join");
  const auto logIn = [](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
    p.RQ_LogInGS(h, c, s, kUser, "bench", 0);
  };
  const auto basicInfo = [](C2GS::Proxy& p, Net::HostID h, Net::RmiContext& c, uint32_t s) {
    p.RQ_UserBasicInfo(h, c, s);
  };
  session->RequestGS(logIn);
  Spin([&] { return !session->IsLock(); }, "no log-in");

  // The reference on a connection of its own to the same server.
  C2GS::Proxy proxy;
  BareReplies replies;
  std::unique_ptr<Net::CNetClient> client(Net::CNetClient::Create());
  int joined = 0;
  client->GetEventFunctions().OnJoinServerComplete = [&](Net::ErrorInfo* e, const Net::ByteArray&) {
    joined = e == nullptr || e->errorType == Net::ErrorType::Ok ? 1 : -1;
  };
  client->AttachProxy(&proxy);
  client->AttachStub(&replies);
  Net::CNetConnectionParam param;
  param.serverIP = "127.0.0.1";
  param.serverPort = server.GetPort();
  param.protocolVersion = protocol::kProtocolVersion;
  client->Connect(param);
  while (joined == 0) client->FrameMove(0, nullptr);
  if (joined < 0) throw std::runtime_error("bare join failed");
  uint32_t serial = 0;
  Net::RmiContext context = Net::RmiContext::ReliableSend;
  const auto bareRoundTrip = [&](auto send) {
    const int64_t before = replies.replies;
    send(proxy, Net::HostID_Server, context, ++serial);
    while (replies.replies == before) client->FrameMove(0, nullptr);
  };
  bareRoundTrip(logIn);

  const auto sessionRoundTrip = [&] {
    const int64_t before = session->replies;
    if (!session->RequestGS(basicInfo)) throw std::runtime_error("locked");
    Spin([&] { return session->replies != before; }, "no reply");
  };
  for (int warm = 0; warm < 100; ++warm) {
    sessionRoundTrip();
    bareRoundTrip(basicInfo);
  }
  std::vector<double> sessionUs, bareUs;
  double framesAt60 = 0;
  for (auto _ : state) {
    double start = NowUs();
    sessionRoundTrip();
    const double took = NowUs() - start;
    sessionUs.push_back(took);
    // Frames 1/60 s apart: the reply is handled by the first frame after it came.
    framesAt60 += std::max(1.0, std::ceil(took / kFrameUs));
    start = NowUs();
    bareRoundTrip(basicInfo);
    bareUs.push_back(NowUs() - start);
  }
  test_support::ReportLatencyPercentiles(state, sessionUs, bareUs);
  state.counters["frames_waited_at_60fps"] = framesAt60 / static_cast<double>(state.iterations());

  // Idle frames with no lock held pump nothing.
  const uint64_t pumps = session->PumpCount();
  for (int i = 0; i < 600; ++i) director.step(1.0f / 60);
  state.counters["idle_updates_per_600_frames"] = static_cast<double>(session->PumpCount() - pumps);

  client->Disconnect();
  delete session;
  singleton<CSettingInfoMgr>::DestroyInstance();
}
BENCHMARK(BM_RequestThroughSession)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
