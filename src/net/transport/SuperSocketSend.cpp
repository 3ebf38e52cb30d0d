#include <algorithm>
#include <cerrno>
#include <functional>
#include <utility>

#include "net/core/TcpLayer.h"
#include "net/runtime/Exception.h"
#include "net/transport/FragmentedBuffer.h"
#include "net/transport/SuperSocket.h"

namespace Net {

CSuperSocket::StackFramedMessage::StackFramedMessage(const CSendFragRefs& payload,
                                                     bool simplePacketMode) {
  // The header goes straight into bytes on the stack: no message object on the path of every
  // send.
  framed.Add(header, CTcpLayer_Common::WriteFrameHeader(payload.GetTotalLength(), simplePacketMode,
                                                        header));
  framed.Add(payload);
}

void CSuperSocket::MustTcpSocket() const {
  if (m_type != SocketType::Tcp) {
    ThrowException("AddToSendQueueWithSplitterAndSignal_Copy: wrong TCP function call.");
  }
}

void CSuperSocket::AddToSendQueueWithSplitterAndSignal_Copy(const CSendFragRefs& frags,
                                                            const SendOpt& opt,
                                                            bool simplePacketMode) {
  MustTcpSocket();
  if (m_turnedOff.load()) return;
  int sentNow = 0;
  {
    // The header goes straight into bytes on the stack, and from there with the payload into
    // the queue: no message object and no framed list on the path of every send.
    uint8_t header[kTcpFrameHeaderMaxLength];
    CriticalSectionLock lock(m_queueLock, true);
    if (m_acr && !simplePacketMode) {
      // Numbered, stored and queued under one lock: the numbers go out in their order.
      const int32_t id = m_acr->PopNextMessageIDToSend();
      const CSendFragRefs::CFrag head{
          header, CTcpLayer_Common::WriteNumberedFrameHeader(id, frags.GetTotalLength(), header)};
      CSendFragRefs framed;
      framed.Add(head.data, head.length);
      framed.Add(frags);
      m_acr->Unguarantee_Add(id, framed);
      sentNow = SendNowOrQueueTcp(head, frags, opt);
    } else {
      const CSendFragRefs::CFrag head{
          header,
          CTcpLayer_Common::WriteFrameHeader(frags.GetTotalLength(), simplePacketMode, header)};
      sentNow = SendNowOrQueueTcp(head, frags, opt);
    }
  }
  // As after a drain: the core hears of the bytes with no lock of the socket held.
  if (sentNow > 0) {
    m_owner->OnMessageSent(sentNow, m_type);
    m_bytesSent.fetch_add(sentNow);
  }
}

int CSuperSocket::SendNowOrQueueTcp(const CSendFragRefs::CFrag& header,
                                    const CSendFragRefs& payload, const SendOpt& opt) {
  // The first message after bytes arrived (an answer, most often) is offered to the kernel at
  // once; the rest of a burst is queued and drained by the networker, which sends many messages
  // in one call.
  int sent = 0;
  if (m_arrivedSinceSendNow.load(std::memory_order_relaxed) &&
      m_arrivedSinceSendNow.exchange(false, std::memory_order_relaxed)) {
    sent = SendNowOnCallerThread(header, payload);
  }
  if (sent == 0) {
    m_sendQueue->PushBack_Copy(header, payload, opt);
  } else if (sent < header.length + payload.GetTotalLength()) {
    // Begun on the stream, the message must be completed: its rest is neither replaced nor
    // dropped, and it is first in the queue, which was empty.
    CSendFragRefs rest;
    int skip = sent;
    const auto addRest = [&rest, &skip](const CSendFragRefs::CFrag& piece) {
      if (skip >= piece.length) {
        skip -= piece.length;
        return;
      }
      rest.Add(piece.data + skip, piece.length - skip);
      skip = 0;
    };
    addRest(header);
    for (const CSendFragRefs::CFrag& piece : payload) addRest(piece);
    m_sendQueue->PushBack_Copy(rest);
  } else {
    return sent;
  }
  ListForTcpDrain();
  return sent;
}

void CSuperSocket::ListForTcpDrain() {
  // Read under the queue lock, which the writable event's drain takes after clearing the flag:
  // either that drain finds this message queued, or the flag reads clear here.
  if (m_awaitingWritable.load(std::memory_order_relaxed)) return;
  if (!m_owner->IsSendReadyListed(*this)) m_owner->SendReadyList_Add(shared_from_this(), false);
}

int CSuperSocket::SendNowOnCallerThread(const CSendFragRefs::CFrag& header,
                                        const CSendFragRefs& payload) {
  // The queue lock is held, so no message can slip in ahead; the I/O lock is only tried, so a
  // sender never waits for a drain or a receive, and no lock order is turned round. A thread
  // that holds the I/O lock already may be inside a drain: it queues as always.
  if (m_ioLock.IsLockedByCurrentThread() ||
      payload.GetFragmentCount() + 1 > CTcpSendQueue::kMaxGatherBuffers) {
    return 0;
  }
  CriticalSectionLock io(m_ioLock, false);
  if (!io.TryLock()) return 0;
  if (StopIoRequested() || m_connecting || m_sendQueue->GetReadyBytes() != 0 ||
      m_sendQueue->GetNewBytes() != 0) {
    return 0;
  }
  CFragmentedBuffer buffer;
  buffer.Add(header.data, header.length);
  for (const CSendFragRefs::CFrag& piece : payload) buffer.Add(piece.data, piece.length);
  int sent = 0;
  const SocketErrorCode code = m_socket->Send(buffer, sent);
  if (code == 0) return sent;
  // Would block: the queued message waits for the writable event. A failure is the socket's
  // error, which the system tells only once: the record is kept for the networker, whose next
  // drain or receive reports it, so that the sender's thread never runs the core's handling of
  // a lost connection in the middle of its send.
  if (!CFastSocket::IsWouldBlockError(code) && code != ENOTCONN) {
    m_sendFailure = std::make_shared<ErrorInfo>();
    BuildDisconnectedErrorInfo(*m_sendFailure, IoEventType::Send, 0, code);
  }
  return 0;
}

void CSuperSocket::AcrMessageRecovery_Init(int32_t firstIdToSend, int32_t firstIdToReceive) {
  CriticalSectionLock lock(m_queueLock, true);
  m_acr = std::make_shared<CAcrMessageRecovery>(firstIdToSend, firstIdToReceive);
}

bool CSuperSocket::AcrMessageRecovery_PeekMessageIDToAck(int32_t* out) {
  CriticalSectionLock lock(m_queueLock, true);
  *out = m_acr ? m_acr->PeekNextMessageIDToReceive() : 0;
  return m_acr != nullptr;
}

void CSuperSocket::AcrMessageRecovery_RemoveBeforeAckedMessageID(int32_t ackedId) {
  CriticalSectionLock lock(m_queueLock, true);
  if (m_acr) m_acr->Unguarantees_RemoveUntil(ackedId);
}

bool CSuperSocket::AcrMessageRecovery_ProcessReceivedMessageID(int32_t id) {
  CriticalSectionLock lock(m_queueLock, true);
  return !m_acr || m_acr->ProcessReceivedMessageID(id);
}

void CSuperSocket::AcrMessageRecovery_MoveSocketToSocket(const RefCount<CSuperSocket>& from,
                                                         const RefCount<CSuperSocket>& to) {
  if (!from || !to || from == to) return;
  const bool fromFirst = std::less<const CSuperSocket*>()(from.get(), to.get());
  CriticalSectionLock first(fromFirst ? from->m_queueLock : to->m_queueLock, true);
  CriticalSectionLock second(fromFirst ? to->m_queueLock : from->m_queueLock, true);
  to->m_acr = std::move(from->m_acr);
  from->m_acr.reset();
}

void CSuperSocket::AcrMessageRecovery_ResendUnguarantee(const RefCount<CSuperSocket>& self) {
  for (const CAcrMessageRecovery::CUnguarantee& stored : self->AcrMessageRecovery_Snapshot()) {
    CSendFragRefs frame;
    frame.Add(stored.frame.data(), static_cast<int>(stored.frame.size()));
    self->AddToSendQueueWithoutSplitterAndSignal_Copy(frame);
  }
}

std::vector<CAcrMessageRecovery::CUnguarantee> CSuperSocket::AcrMessageRecovery_Snapshot() {
  CriticalSectionLock lock(m_queueLock, true);
  if (!m_acr) return {};
  return {m_acr->Unguarantees().begin(), m_acr->Unguarantees().end()};
}

bool CSuperSocket::HasAcrMessageRecovery() {
  CriticalSectionLock lock(m_queueLock, true);
  return m_acr != nullptr;
}

void CSuperSocket::AddToSendQueueWithoutSplitterAndSignal_Copy(const CSendFragRefs& frags) {
  if (m_turnedOff.load()) return;
  MustTcpSocket();
  // An empty item would only take a buffer slot of the gathered send.
  if (frags.GetTotalLength() == 0) return;
  CriticalSectionLock lock(m_queueLock, true);
  m_sendQueue->PushBack_Copy(frags);
  ListForTcpDrain();
}

bool CSuperSocket::NonBlockSendAndUnlock(bool fromWritableEvent, CriticalSectionLock& lock,
                                         CIoEventStatus& status) {
  status.m_length = 0;
  if (StopIoRequested()) {
    lock.Unlock();
    return true;
  }
  if (m_connecting) {
    // Only the writable event can tell that the connect has ended: probing the socket before
    // would report a connect still under way as failed.
    if (!fromWritableEvent) {
      lock.Unlock();
      return true;
    }
  } else if (m_type == SocketType::Udp) {
    if (SendUdp(fromWritableEvent, lock, status)) return true;
  } else if (m_type != SocketType::Tcp) {
    lock.Unlock();
    return true;
  } else if (SendTcp(lock, status)) {
    return true;
  }

  SocketErrorCode error = 0;
  const NextProcess next = GetNextProcessType_AfterSend(status, error);
  if (next == NextProcess_Disconnect) {
    StopAndReportDisconnection(IoEventType::Send, status, lock);
    return true;
  }
  const bool stillConnecting = m_connecting;
  // A TCP send the kernel took only in part ends the drain as a refused one does.
  const bool awaitingWritable =
      m_type == SocketType::Tcp && m_awaitingWritable.load(std::memory_order_relaxed);
  // A UDP send tells of each datagram; their lengths are the I/O lock's.
  int32_t datagramLengths[kDatagramBatchCount];
  const int datagramCount = m_type == SocketType::Udp ? m_sentDatagramCount : 0;
  std::copy_n(m_sentDatagramLengths, datagramCount, datagramLengths);
  lock.Unlock();
  switch (next) {
    case NextProcess_Sent:
      if (datagramCount == 0) m_owner->OnMessageSent(status.m_length, m_type);
      for (int i = 0; i < datagramCount; ++i) m_owner->OnMessageSent(datagramLengths[i], m_type);
      break;
    case NextProcess_ConnectSucceeded:
      m_owner->OnConnectSuccess(shared_from_this());
      break;
    case NextProcess_ConnectFailed:
      m_owner->OnConnectFail(shared_from_this(), error);
      return true;
    default:
      if (stillConnecting) return true;
      break;
  }
  if (status.m_length > 0) m_bytesSent.fetch_add(status.m_length);
  return awaitingWritable;
}

bool CSuperSocket::SendTcp(CriticalSectionLock& lock, CIoEventStatus& status) {
  if (m_sendFailure) {
    ReportDisconnection(std::exchange(m_sendFailure, nullptr), lock);
    return true;
  }
  CFragmentedBuffer buffer;
  {
    CriticalSectionLock queueLock(m_queueLock, true);
    m_sendQueue->NormalizePacketQueue();
    if (m_sendQueue->GetReadyBytes() == 0) {
      queueLock.Unlock();
      lock.Unlock();
      return true;
    }
  }
  // Only the holder of the I/O lock changes the queue's send order and removes items, so the
  // pieces are gathered without keeping the senders waiting on the queue lock.
  m_sendQueue->Gather([&buffer](const uint8_t* data, int length) { buffer.Add(data, length); },
                      m_tcpGatherBytes);
  int sent = 0;
  const SocketErrorCode code = m_socket->Send(buffer, sent);
  status.m_errorCode = code;
  status.m_length = sent;
  if (code == 0) {
    // A non-blocking stream socket takes less than offered only when its buffer is full, and
    // then, as after a refusal, the kernel reports it writable once room is made.
    if (sent < buffer.GetTotalLength()) m_awaitingWritable.store(true, std::memory_order_relaxed);
    return false;
  }
  if (CFastSocket::IsWouldBlockError(code)) {
    m_awaitingWritable.store(true, std::memory_order_relaxed);
    lock.Unlock();
  } else if (code == ENOTCONN) {
    // The rest waits for the next writable event or send issuing.
    lock.Unlock();
  } else {
    StopAndReportDisconnection(IoEventType::Send, status, lock);
  }
  return true;
}

CSuperSocket::NextProcess CSuperSocket::GetNextProcessType_AfterSend(CIoEventStatus& status,
                                                                     SocketErrorCode& error) {
  error = 0;
  if (status.m_length < 0) {
    if (m_type != SocketType::Tcp || status.m_errorCode == EINTR) return NextProcess_None;
    return NextProcess_Disconnect;
  }
  if (m_connecting) {
    const SocketErrorCode code = m_socket->ConnectExComplete();
    if (CFastSocket::IsWouldBlockError(code)) return NextProcess_None;
    error = code;
    if (error != 0) return NextProcess_ConnectFailed;
    m_connecting = false;
    return NextProcess_ConnectSucceeded;
  }
  // The I/O lock alone suffices, as for the gathering: senders never touch the send order.
  if (status.m_length > 0 && m_type == SocketType::Tcp) m_sendQueue->PopFront(status.m_length);
  return NextProcess_Sent;
}

}  // namespace Net
