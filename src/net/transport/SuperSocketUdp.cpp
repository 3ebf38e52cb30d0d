#include <algorithm>
#include <cerrno>
#include <limits>
#include <string>

#include "net/core/TcpLayer.h"
#include "net/runtime/Clock.h"
#include "net/runtime/Exception.h"
#include "net/runtime/NetConfig.h"
#include "net/runtime/ObjectPool.h"
#include "net/transport/AddrPortConv.h"
#include "net/transport/SuperSocket.h"

// The UDP paths of the socket object: send entries, the datagram drain, the receive loop with
// reassembly, and the boards' periodic work and queries.
namespace Net {

namespace {

// Errors a receive reports for one earlier datagram (ICMP replies and the like): the next
// receive goes on, where stopping would leave an edge-triggered socket with unread input.
bool IsDatagramReceiveError(SocketErrorCode code) {
  switch (code) {
    case ECONNREFUSED:
    case ECONNRESET:
    case EHOSTUNREACH:
    case EHOSTDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case EMSGSIZE:
    case EPROTO:
    case ETIMEDOUT:
      return true;
    default:
      return false;
  }
}

std::string HeldBackNote(int64_t heldBack) {
  return std::to_string(heldBack) + " more from this address held back since the last warning";
}

}  // namespace

void CSuperSocket::MakeUdpBoards() {
  m_fragBoard = std::make_unique<CUdpPacketFragBoard>();
  m_fragBoard->InitHashTableForClient();
  for (auto& output : m_sendOutputs) output = std::make_unique<CUdpPacketFragBoardOutput>();
  m_sendPending = 0;
  m_defragBoard = std::make_unique<CUdpPacketDefragBoard>();
}

void CSuperSocket::ResetPacketFragState() {
  CriticalSectionLock ioLock(m_ioLock, true);
  CriticalSectionLock queueLock(m_queueLock, true);
  if (m_type != SocketType::Udp) return;
  for (auto& output : m_sendOutputs) output.reset();
  MakeUdpBoards();
}

void CSuperSocket::AddToSendQueueWithSplitterAndSignal_Copy(HostID dest, uint8_t filterTag,
                                                            const AddrPort& to,
                                                            const CSendFragRefs& frags,
                                                            int64_t addedTimeMs,
                                                            const SendOpt& opt) {
  if (m_type != SocketType::Udp) {
    ThrowException("AddToSendQueueWithSplitterAndSignal_Copy: wrong UDP function call.");
  }
  if (m_turnedOff.load() || IsRecycled()) return;
  // Datagrams carry the ordinary frames in every framing mode, as the reliable stream does.
  const StackFramedMessage message(frags, false);
  // A caller inside one of the socket's locks may be in the middle of a drain or a tick: it
  // queues as always.
  const bool mayDrainHere = !m_queueLock.IsLockedByCurrentThread() &&
                            !m_ioLock.IsLockedByCurrentThread();
  {
    CriticalSectionLock lock(m_queueLock, true);
    const int32_t truncatePercent = m_truncatePercent.load();
    if (truncatePercent > 0 && m_random.Next(99) < truncatePercent) return;
    if (!m_fragBoard->AddNewPacket(dest, filterTag, to, message.framed, addedTimeMs, opt) ||
        m_owner->IsSendReadyListed(*this)) {
      return;
    }
    // Only a datagram that would leave in the next pass anyway, with nothing taken before it
    // and nothing listed, leaves from here; one behind the coalesce delay or the brake waits.
    // It must also be the first after its queue was idle for more than a pass interval: with
    // no coalesce delay (0) a burst, or a stream of frames and their acknowledgements, would
    // otherwise cost one system call a datagram, where the networker sends many in one.
    const int64_t idleMs = m_fragBoard->GetDueIdleMs(to, GetPreciseCurrentTimeMs());
    if (!mayDrainHere || m_sendPending != 0 ||
        idleMs <= CNetConfig::EveryRemoteIssueSendOnNeedIntervalMs) {
      m_owner->SendReadyList_Add(shared_from_this(), false);
      return;
    }
  }
  DrainUdpOnCallerThread();
}

void CSuperSocket::DrainUdpOnCallerThread() {
  // The I/O lock is only tried, with no other lock held: a sender never waits for a drain or a
  // receive. Then one drain step as the networker makes it: the due datagrams in one batched
  // call, the same statistics, the same handling of would-block and refusals.
  CriticalSectionLock io(m_ioLock, false);
  // A step that found nothing due has left the board's messages to wait out their delay.
  bool boardWaits = false;
  if (io.TryLock()) {
    CIoEventStatus status;
    boardWaits = NonBlockSendAndUnlock(false, io, status);
  }
  // The networker goes on with a datagram the kernel did not take now (would block, short of
  // buffers), with more than one batch, and with what a busy lock kept here.
  CriticalSectionLock lock(m_queueLock, true);
  if ((m_sendPending > 0 || (!boardWaits && !m_fragBoard->IsEmpty())) &&
      !m_owner->IsSendReadyListed(*this)) {
    m_owner->SendReadyList_Add(shared_from_this(), false);
  }
}

void CSuperSocket::AddToSendQueueWithSplitterAndSignal_Copy(HostID dest, uint8_t filterTag,
                                                            const AddrPort& to,
                                                            const CMessage& message,
                                                            int64_t addedTimeMs,
                                                            const SendOpt& opt) {
  CSendFragRefs frags;
  if (message.GetLength() > 0) frags.Add(message);
  AddToSendQueueWithSplitterAndSignal_Copy(dest, filterTag, to, frags, addedTimeMs, opt);
}

bool CSuperSocket::TakeDueDatagrams(bool fromWritableEvent) {
  CriticalSectionLock queueLock(m_queueLock, true);
  const int64_t nowMs = GetPreciseCurrentTimeMs();
  // One with a TTL of its own leaves alone, so the batch ends with it.
  while (m_sendPending < kDatagramBatchCount &&
         (m_sendPending == 0 || m_sendOutputs[m_sendPending - 1]->ttl < 0)) {
    CUdpPacketFragBoardOutput& output = *m_sendOutputs[m_sendPending];
    if (!m_fragBoard->PopAnySendQueueFilledOneWithCoalesce(output, nowMs, fromWritableEvent)) {
      break;
    }
    // Counted when taken, so that the brake sees the whole batch before the kernel does.
    m_fragBoard->AccumulateSendBrake(output.sendBuffer.GetTotalLength());
    ++m_sendPending;
  }
  return m_sendPending > 0;
}

void CSuperSocket::ReleaseSentDatagrams(int count) {
  CriticalSectionLock queueLock(m_queueLock, true);
  for (int i = 0; i < count; ++i) m_sendOutputs[i]->ResetForReuse();
  std::rotate(m_sendOutputs.begin(), m_sendOutputs.begin() + count,
              m_sendOutputs.begin() + m_sendPending);
  m_sendPending -= count;
}

bool CSuperSocket::SendUdp(bool fromWritableEvent, CriticalSectionLock& lock,
                           CIoEventStatus& status) {
  m_sentDatagramCount = 0;
  for (;;) {
    if (!TakeDueDatagrams(fromWritableEvent)) {
      int64_t dueMs = INT64_MAX;
      {
        CriticalSectionLock queueLock(m_queueLock, true);
        dueMs = m_fragBoard->GetUnbrakedDueTimeMs();
      }
      lock.Unlock();
      // Only a coalesce delay holds them, and no writable event will come for it: a pass of
      // the send issuing tries again when it ends. Braked ones wait for the short-interval
      // tick.
      if (dueMs != INT64_MAX) m_owner->SendReadyList_AddWhenDue(shared_from_this(), dueMs);
      return true;
    }
    int sentCount = 0, sentBytes = 0;
    SocketErrorCode code = m_failedSendCode;
    if (m_failedSendsLeft > 0) {
      --m_failedSendsLeft;
    } else if (m_sendOutputs[0]->ttl >= 0) {
      const CUdpPacketFragBoardOutput& output = *m_sendOutputs[0];
      code = m_socket->SendTo_TempTtl(output.sendBuffer, output.destAddr, output.ttl, sentBytes);
      sentCount = code == 0 ? 1 : 0;
    } else {
      OutgoingDatagram datagrams[kDatagramBatchCount];
      int count = 0;
      while (count < m_sendPending && m_sendOutputs[count]->ttl < 0) {
        datagrams[count].buffer = &m_sendOutputs[count]->sendBuffer;
        datagrams[count].to = &m_sendOutputs[count]->destAddr;
        ++count;
      }
      code = m_socket->SendToMany(datagrams, count, sentCount, sentBytes);
    }
    status.m_errorCode = code;
    if (sentCount > 0) {
      for (int i = 0; i < sentCount; ++i) {
        m_sentDatagramLengths[i] = m_sendOutputs[i]->sendBuffer.GetTotalLength();
      }
      m_sentDatagramCount = sentCount;
      ReleaseSentDatagrams(sentCount);
      status.m_length = sentBytes;
      return false;
    }
    if (CFastSocket::IsWouldBlockError(code) || code == ENOBUFS) {
      // The same datagrams are tried again by the next call: after a would-block on the
      // writable event; after ENOBUFS, which no writable event follows, on the next pass.
      lock.Unlock();
      if (code == ENOBUFS) m_owner->SendReadyList_Add(shared_from_this(), false);
      return true;
    }
    // Refused for good (an unreachable or invalid destination, a datagram too large): retrying
    // would block every other destination behind it.
    ReleaseSentDatagrams(1);
    m_udpDroppedDatagrams.fetch_add(1);
  }
}

void CSuperSocket::NonBlockRecvUdpUntilWouldBlock(CIoEventStatus& status, FavoriteLV& lv) {
  const RefCount<CSuperSocket> self = shared_from_this();
  for (;;) {
    CriticalSectionLock lock(m_ioLock, true);
    if (StopIoRequested()) return;
    const SocketErrorCode code = m_socket->RecvFromBatched(kUdpReceiveLength);
    status.m_errorCode = code;
    if (code != 0) {
      if (IsDatagramReceiveError(code)) continue;
      return;  // would block, or the socket itself failed
    }
    status.m_length = m_socket->GetRecvBufferLength();
    status.m_sender = FromNative(m_socket->GetLastSender());
    RefreshLastReceivedTime();
    CPooledObjectAsLocalVar<CReceivedMessageList> messages;
    ErrorInfoPtr error;
    std::string text;
    const UdpExtract result = ExtractUdpMessage(status, messages.Get(), error, text);
    int64_t heldBack = 0;
    const bool warn = (result == UdpExtract::Warning || result == UdpExtract::DefragWarning) &&
                      m_warningLimiter.Admit(status.m_sender, GetPreciseCurrentTimeMs(), heldBack);
    lock.Unlock();
    switch (result) {
      case UdpExtract::Received:
        m_owner->OnMessageReceived(status.m_length, messages.Get(), self, lv);
        break;
      case UdpExtract::Warning:
        if (!warn) break;
        if (heldBack > 0) error->source = HeldBackNote(heldBack);
        m_owner->EnqueWarning(error);
        break;
      case UdpExtract::DefragWarning:
        if (!warn) break;
        if (heldBack > 0) text += " (" + HeldBackNote(heldBack) + ")";
        m_owner->EnquePacketDefragWarning(self, status.m_sender, text);
        break;
      case UdpExtract::None:
        break;
    }
  }
}

CSuperSocket::UdpExtract CSuperSocket::ExtractUdpMessage(const CIoEventStatus& status,
                                                         CReceivedMessageList& out,
                                                         ErrorInfoPtr& error, std::string& text) {
  // A socket in the recycle bin drains what arrives and drops it.
  if (IsRecycled() || GetRecycleDeadlineMs() != 0 || status.m_length < 1) return UdpExtract::None;
  UdpDatagramIn datagram;
  datagram.data = m_socket->GetRecvBufferPtr();
  datagram.length = status.m_length;
  datagram.source = status.m_sender;
  datagram.localHostID = m_owner->GetVolatileLocalHostID();
  const int messageMaxLength = m_owner->GetMessageMaxLength();
  // A packet is one framed message of at most that length, or small ones coalesced.
  datagram.messageMaxLength = messageMaxLength + kTcpFrameHeaderMaxLength;
  datagram.nowMs = GetPreciseCurrentTimeMs();
  UdpDefragResult result;
  {
    CriticalSectionLock queueLock(m_queueLock, true);
    auto it = m_receivedAddrToHostID.find(status.m_sender);
    datagram.sourceHostID = it == m_receivedAddrToHostID.end() ? HostID_None : it->second;
    result = m_defragBoard->PushFragmentAndPopAssembledPacket(datagram, m_assembled, text);
  }
  if (result == UdpDefrag_Refused) return UdpExtract::DefragWarning;
  if (result != UdpDefrag_Assembled) return UdpExtract::None;

  CTcpLayerMessageExtractor extractor;
  extractor.receivedData = m_assembled.data;
  extractor.receivedLength = m_assembled.length;
  extractor.outputMessages = &out;
  extractor.messageMaxLength = messageMaxLength;
  extractor.remoteAddr = status.m_sender;
  ErrorType type = ErrorType::Ok;
  if (extractor.Extract(type, false) < 0) {
    // The volatile HostID: the owner's lock must not be taken under the I/O lock.
    error = ErrorInfo::From(type, m_owner->GetVolatileLocalHostID(),
                            "Received datagram from UDP became inconsistent!");
    error->remoteAddr = status.m_sender;
    return UdpExtract::Warning;
  }
  return UdpExtract::Received;
}

uint32_t CSuperSocket::DoForLongIntervalUdp_NOLOCK(int64_t nowMs) {
  m_fragBoard->DoForLongInterval(nowMs);
  m_defragBoard->DoForLongInterval(nowMs);
  const int64_t queued = GetUdpSendQueueLength();
  return queued > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                       : static_cast<uint32_t>(queued);
}

void CSuperSocket::DoForShortInterval(int64_t nowMs) {
  if (m_type != SocketType::Udp) return;
  CriticalSectionLock lock(m_queueLock, true);
  m_fragBoard->DoForShortInterval(nowMs);
  // A datagram stranded by a delay or the brake leaves at the latest from here.
  if (!m_fragBoard->IsEmpty()) m_owner->SendReadyList_Add(shared_from_this(), false);
}

void CSuperSocket::FailNextUdpSends(SocketErrorCode code, int32_t count) {
  CriticalSectionLock lock(m_ioLock, true);
  m_failedSendCode = code;
  m_failedSendsLeft = count;
}

// The queue lock is recursive: callers that hold it already, as the long-interval tick, may call.
int64_t CSuperSocket::GetUdpSendQueueLength() {
  CriticalSectionLock lock(m_queueLock, true);
  return m_fragBoard ? m_fragBoard->GetPacketQueueTotalLength() : 0;
}

int64_t CSuperSocket::GetUdpSendQueueLength(const AddrPort& to) {
  CriticalSectionLock lock(m_queueLock, true);
  return m_fragBoard ? m_fragBoard->GetPacketQueueTotalLengthByAddr(to) : 0;
}

int32_t CSuperSocket::GetUdpSendQueuePacketCount(const AddrPort& to) {
  CriticalSectionLock lock(m_queueLock, true);
  return m_fragBoard ? m_fragBoard->GetTotalPacketCountOfAddr(to) : 0;
}

int32_t CSuperSocket::GetUdpSendQueueDestAddrCount() {
  CriticalSectionLock lock(m_queueLock, true);
  return m_fragBoard ? m_fragBoard->GetDestinationCount() : 0;
}

bool CSuperSocket::IsUdpSendBufferPacketEmpty(const AddrPort& to) {
  CriticalSectionLock lock(m_queueLock, true);
  return !m_fragBoard || m_fragBoard->IsSendBufferPacketEmpty(to);
}

void CSuperSocket::SetCoalesceInterval(const AddrPort& to, int32_t ms) {
  CriticalSectionLock lock(m_queueLock, true);
  if (m_fragBoard) m_fragBoard->SetCoalesceInterval(to, ms);
}

int32_t CSuperSocket::GetCoalesceInterval(const AddrPort& to) {
  CriticalSectionLock lock(m_queueLock, true);
  return m_fragBoard ? m_fragBoard->GetCoalesceInterval(to) : -1;
}

int64_t CSuperSocket::GetSendSpeedLimit(const AddrPort& to) {
  CriticalSectionLock lock(m_queueLock, true);
  return m_fragBoard ? m_fragBoard->GetSendSpeedLimit(to) : -1;
}

void CSuperSocket::UdpPacketFragBoard_Remove(const AddrPort& to) {
  CriticalSectionLock lock(m_queueLock, true);
  if (m_fragBoard) m_fragBoard->Remove(to);
}

void CSuperSocket::UdpPacketDefragBoard_Remove(const AddrPort& from) {
  CriticalSectionLock lock(m_queueLock, true);
  if (m_defragBoard) m_defragBoard->Remove(from);
}

int64_t CSuperSocket::GetRecentReceiveSpeed(const AddrPort& from) {
  CriticalSectionLock lock(m_queueLock, true);
  return m_defragBoard ? m_defragBoard->GetRecentReceiveSpeed(from) : 0;
}

int32_t CSuperSocket::GetUnreliableMessagingLossRatioPercent(const AddrPort& from) {
  CriticalSectionLock lock(m_queueLock, true);
  return m_defragBoard ? m_defragBoard->GetUnreliableMessagingLossRatioPercent(from) : 0;
}

void CSuperSocket::SetReceiveSpeedAtReceiverSide(const AddrPort& to, int64_t speedBytesPerSecond,
                                                 int32_t lossPercent, int64_t nowMs) {
  CriticalSectionLock lock(m_queueLock, true);
  if (m_fragBoard)
    m_fragBoard->SetReceiveSpeedAtReceiverSide(to, speedBytesPerSecond, lossPercent, nowMs);
}

void CSuperSocket::SetTcpUnstable(int64_t nowMs, bool unstable) {
  CriticalSectionLock lock(m_queueLock, true);
  if (m_fragBoard) m_fragBoard->SetTcpUnstable(nowMs, unstable);
}

HostID CSuperSocket::ReceivedAddrPortToVolatileHostIDMap_Get(const AddrPort& from) {
  CriticalSectionLock lock(m_queueLock, true);
  auto it = m_receivedAddrToHostID.find(from);
  return it == m_receivedAddrToHostID.end() ? HostID_None : it->second;
}

void CSuperSocket::ReceivedAddrPortToVolatileHostIDMap_Set(const AddrPort& from, HostID host) {
  CriticalSectionLock lock(m_queueLock, true);
  m_receivedAddrToHostID[from] = host;
}

void CSuperSocket::ReceivedAddrPortToVolatileHostIDMap_Remove(const AddrPort& from) {
  CriticalSectionLock lock(m_queueLock, true);
  m_receivedAddrToHostID.erase(from);
}

}  // namespace Net
