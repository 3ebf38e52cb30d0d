#include <dirent.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SessionFixture.h"

namespace Net {
namespace {

using devserver::JoinPolicy;
using devserver::LoopbackServer;
using devserver::LoopbackServerOptions;

int OpenDescriptorCount() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir) != nullptr) ++count;
    closedir(dir);
  }
  return count;
}

// Connect, join, send and end, over and over, ended in every way, now and then on a fresh
// client object: one join result and at most one leave each, and nothing left afterwards.
TEST(SessionSoakTest, ManyCyclesLeaveNothingBehind) {
  constexpr int kCycles = 300;
  LoopbackServer server(EchoServer());
  {
    // The process-wide pools and threads are made by the first connection.
    SessionClient warmUp;
    ASSERT_TRUE(warmUp.client->Connect(warmUp.Param(server.GetPort())));
    ASSERT_TRUE(warmUp.WaitLine("OnJoinServerComplete 0 "));
    warmUp.client->Disconnect();
    server.Transport().WaitEnded(1);
  }
  const int descriptorsBefore = OpenDescriptorCount();
  {
    auto s = std::make_unique<SessionClient>();
    int joinsOnObject = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
      if (cycle % 25 == 24) {
        s = std::make_unique<SessionClient>();
        joinsOnObject = 0;
      }
      const int how = cycle % 5;  // 0 graceful, 1 close, 2 reset, 3 auto-prune, 4 denial
      server.SetPolicy(how == 4 ? JoinPolicy::Deny : JoinPolicy::Accept);
      ASSERT_TRUE(s->client->Connect(s->Param(server.GetPort())));
      ++joinsOnObject;
      ASSERT_TRUE(s->PumpUntil([&] { return s->sink.Count("OnJoinServerComplete") == joinsOnObject; }))
          << cycle << " accepted " << server.Transport().AcceptedCount() << " frames "
          << server.Messages(server.Transport().AcceptedCount()).size() << " reply "
          << server.GetJoin(server.Transport().AcceptedCount()).received << " state "
          << s->client->GetWorkerStateValue() << " "
          << ::testing::PrintToString(s->sink.Lines());
      const int connection = server.Transport().AcceptedCount();
      if (how != 4) {
        RmiContext context = RmiContext::ReliableSend;
        const uint8_t data[16] = {};
        const size_t echoes = s->stub.Count();
        ASSERT_TRUE(s->proxy.Echo(HostID_Server, context, ByteArray(data, 16)));
        ASSERT_TRUE(s->PumpUntil([&] { return s->stub.Count() == echoes + 1; })) << cycle;
      }
      if (how == 1) server.Transport().Close(connection);
      if (how == 2) server.Transport().Reset(connection);
      if (how == 3) {
        server.CallClient(connection, [](ZedidE2R::Proxy& p, RmiContext& c) {
          p.RequestAutoPrune(HostID_Server, c);
        });
      }
      if (how == 1 || how == 2 || how == 3) {
        ASSERT_TRUE(s->PumpUntil([&] {
          return s->client->GetWorkerStateValue() == CNetClientWorker::Disconnecting;
        })) << cycle;
      }
      s->client->Disconnect();
      EXPECT_LE(s->sink.Count("OnLeaveServer"), joinsOnObject);
      EXPECT_TRUE(s->client->CanDeleteNow()) << cycle;
    }
  }
  EXPECT_EQ(CNetClientManager::Get()->SharedNetWorkerPool()->GetThreadCount(), 1);
  // The server's own connections stay open until it closes them; the client's are gone.
  server.Transport().WaitEnded(server.Transport().AcceptedCount());
  EXPECT_LE(OpenDescriptorCount(), descriptorsBefore);
}

}  // namespace
}  // namespace Net
