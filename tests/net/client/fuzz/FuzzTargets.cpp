#include "FuzzTargets.h"

#include <memory>

#include "net/client/NetClientImpl.h"
#include "net/runtime/ThreadPool.h"

namespace fuzz_targets {

void FuzzDispatch(const uint8_t* data, size_t size) {
  if (size < 1) return;
  const uint8_t control = data[0];
  std::unique_ptr<Net::CThreadPoolImpl> netPool = Net::CThreadPool::Create(nullptr, 0);
  std::unique_ptr<Net::CThreadPoolImpl> userPool = Net::CThreadPool::Create(nullptr, 0);
  Net::CNetClientImpl client;
  Net::CNetConnectionParam param;
  param.serverIP = "127.0.0.1";
  param.serverPort = 1;
  param.netWorkerThreadModel = Net::ThreadModel::UseExternalThreadPool;
  client.PrepareConnection(param, netPool.get(), userPool.get());
  if (control & 1) {
    client.EnterJoinedHosts(5);
    client.SetWorkerState(Net::CNetClientWorker::Connected);
  }
  const Net::HostID senders[4] = {Net::HostID_Server, Net::HostID_Server, 5, 9};
  const int sender = (control >> 1) & 3;
  Net::CReceivedMessage received;
  received.message.UseInternalBuffer();
  received.message.Write_NoTestSplitter(data + 1, static_cast<int>(size - 1));
  received.remoteHostId = senders[sender];
  received.relayed = (control & 8) != 0;
  Net::FavoriteLV lv;
  if (sender == 0) {
    Net::RefCount<Net::ICoreSocket> socket;
    {
      Net::CriticalSectionLock lock(client.GetCriticalSection(), true);
      socket = client.GetServerHost_NOLOCK()->toServerTcpSocket;
    }
    Net::CReceivedMessageList list;
    list.push_back(std::move(received));
    client.OnMessageReceived(static_cast<int>(size - 1), list, socket, lv);
  } else {
    client.ProcessMessage_VuzevOvuLayer(nullptr, received, lv);
  }
  client.FrameMove(0, nullptr);
  client.ReleaseConnection();
}

}  // namespace fuzz_targets
