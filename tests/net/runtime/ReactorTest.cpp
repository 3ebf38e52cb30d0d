#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include "net/runtime/ErrorInfo.h"
#include "net/runtime/Exception.h"
#include "net/runtime/IoReactor.h"
#include "net/runtime/IoWakeup.h"
#include "support/TestSocket.h"
#include "system/PlatformLog.h"

namespace {

using Net::CIoEventStatusList;
using Net::CIoReactorEventNotifier;
using Net::RefCount;
using test_support::TestSocket;

// A socket object that leaves its registration behind when it dies, with a descriptor that
// outlives it: the reactor then still gets events for it and must not touch the object.
class ForgetfulSocket : public Net::IIoFileDescriptor {
 public:
  explicit ForgetfulSocket(int fd) : m_fd(fd) {}
  int GetSocketHandle() const override { return m_fd; }
  void OnSocketIoAvail(void*, Net::CIoEventStatus&, Net::FavoriteLV&) override {
    ADD_FAILURE() << "event handed to a forgotten socket";
  }

 private:
  int m_fd;
};

class ReactorTest : public testing::Test {
 protected:
  CIoEventStatusList Poll(CIoReactorEventNotifier& reactor) {
    CIoEventStatusList events;
    reactor.Poll(events, 0);
    return events;
  }

  RefCount<CIoReactorEventNotifier> m_reactor = CIoReactorEventNotifier::Create();
  RefCount<CIoReactorEventNotifier> m_other = CIoReactorEventNotifier::Create();
};

TEST_F(ReactorTest, LevelTriggeredSocketIsReportedAndThenEdgeTriggered) {
  RefCount<TestSocket> socket = TestSocket::Create();
  ASSERT_TRUE(m_reactor->AssociateSocket(socket, false));

  CIoEventStatusList events = Poll(*m_reactor);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].m_type, Net::IoEventType::Readiness);
  EXPECT_EQ(events[0].m_socket.get(), socket.get());
  EXPECT_EQ(events[0].m_eventFlags, Net::IoEventFlag_Writable);

  // A level-triggered registration would report the always-writable socket on every poll; the
  // switch to edge-triggered (which may re-arm once) makes the polls fall silent.
  int polls = 0;
  while (!Poll(*m_reactor).empty()) {
    ASSERT_LT(++polls, 3) << "still level-triggered";
  }
  EXPECT_TRUE(Poll(*m_reactor).empty());

  // A change of readiness is reported once and, not drained, not again.
  socket->MakeReadable();
  events = Poll(*m_reactor);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].m_eventFlags & Net::IoEventFlag_Readable);
  EXPECT_TRUE(Poll(*m_reactor).empty());
}

TEST_F(ReactorTest, SocketBelongsToOneReactorOnly) {
  RefCount<TestSocket> socket = TestSocket::Create();
  ASSERT_TRUE(m_reactor->AssociateSocket(socket, true));
  ASSERT_TRUE(m_reactor->AssociateSocket(socket, true));
  EXPECT_EQ(m_reactor->GetAssociatedSocketCount(), 1);

  try {
    m_other->AssociateSocket(socket, true);
    ADD_FAILURE() << "no exception";
  } catch (const Net::Exception& e) {
    EXPECT_STREQ(e.what(), "이미 다른 ioqueue에 assoc되어있음!");
  }
  EXPECT_EQ(m_other->GetAssociatedSocketCount(), 0);
  EXPECT_EQ(socket->GetAssociatedReactor().get(), m_reactor.get());
  EXPECT_EQ(Poll(*m_reactor).size(), 1u);
  EXPECT_TRUE(Poll(*m_other).empty());
}

TEST_F(ReactorTest, RemoveSocketForgetsOnlyTheRegisteredKey) {
  RefCount<TestSocket> socket = TestSocket::Create();
  ASSERT_TRUE(m_reactor->AssociateSocket(socket, true));

  EXPECT_FALSE(m_other->RemoveSocket(socket->GetPtrAndSerial()));
  // Same address, another serial: a different socket object.
  EXPECT_FALSE(m_reactor->RemoveSocket({socket.get(), socket->GetSerial() + 1}));
  EXPECT_EQ(socket->GetAssociatedReactor().get(), m_reactor.get());

  EXPECT_TRUE(m_reactor->RemoveSocket(socket->GetPtrAndSerial()));
  EXPECT_FALSE(socket->GetAssociatedReactor());
  EXPECT_EQ(m_reactor->GetAssociatedSocketCount(), 0);
  socket->MakeReadable();
  EXPECT_TRUE(Poll(*m_reactor).empty());
  EXPECT_FALSE(m_reactor->RemoveSocket(socket->GetPtrAndSerial()));
}

TEST_F(ReactorTest, EventsOfADestroyedSocketAreDroppedWithoutTouchingIt) {
  RefCount<TestSocket> descriptors = TestSocket::Create();  // only lends its descriptor
  {
    RefCount<ForgetfulSocket> forgetful(new ForgetfulSocket(descriptors->GetSocketHandle()));
    ASSERT_TRUE(m_reactor->AssociateSocket(forgetful, true));
  }
  descriptors->MakeReadable();
  EXPECT_TRUE(Poll(*m_reactor).empty());

  // A hand-over drops the left-over entry instead of moving it.
  CIoReactorEventNotifier::HandOverSockets(*m_reactor, *m_other);
  EXPECT_EQ(m_reactor->GetAssociatedSocketCount(), 0);
  EXPECT_EQ(m_other->GetAssociatedSocketCount(), 0);
}

TEST_F(ReactorTest, HandOverMovesSocketsLevelTriggered) {
  RefCount<TestSocket> socket = TestSocket::Create();
  ASSERT_TRUE(m_reactor->AssociateSocket(socket, true));
  ASSERT_EQ(Poll(*m_reactor).size(), 1u);
  ASSERT_TRUE(Poll(*m_reactor).empty());  // edge-triggered: nothing new

  CIoReactorEventNotifier::HandOverSockets(*m_reactor, *m_other);
  EXPECT_EQ(m_reactor->GetAssociatedSocketCount(), 0);
  EXPECT_EQ(m_other->GetAssociatedSocketCount(), 1);
  EXPECT_EQ(socket->GetAssociatedReactor().get(), m_other.get());
  // Readiness that came before the move is not lost: the new registration reports it.
  CIoEventStatusList events = Poll(*m_other);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].m_socket.get(), socket.get());
}

TEST_F(ReactorTest, RefusedRegistrationIsReportedAndLeavesTheSocketUnassociated) {
  RefCount<ForgetfulSocket> closed(new ForgetfulSocket(-1));

  Net::ErrorInfoPtr error;
  EXPECT_FALSE(m_reactor->AssociateSocket(closed, true, &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->errorType, Net::ErrorType::Unexpected);
  EXPECT_EQ(error->socketError, EBADF);
  EXPECT_NE(error->comment.find("epoll_ctl(ADD)"), std::string::npos) << error->comment;
  EXPECT_FALSE(closed->GetAssociatedReactor());
  EXPECT_EQ(m_reactor->GetAssociatedSocketCount(), 0);

  engine::LogCapture log;
  EXPECT_FALSE(m_reactor->AssociateSocket(closed, true));
  const std::vector<std::string> lines = log.textsWithTag("NET_LOG");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("epoll_ctl(ADD)"), std::string::npos) << lines[0];
}

TEST_F(ReactorTest, SwitchingAnUnknownSocketToEdgeTriggeredThrows) {
  RefCount<TestSocket> socket = TestSocket::Create();
  try {
    m_reactor->AssociatedSocket_ChangeToEdgeTrigger(socket->GetPtrAndSerial());
    ADD_FAILURE() << "no exception";
  } catch (const Net::Exception& e) {
    EXPECT_STREQ(e.what(), "먼저 socket을 AssociateSocket해야 함!");
  }
}

// A socket removing itself while another thread hands it back and forth between two reactors
// ends up in neither, whichever reactor held it when the removal began.
TEST_F(ReactorTest, RemovalFollowsAConcurrentHandOver) {
  for (int round = 0; round < 200; ++round) {
    RefCount<TestSocket> socket = TestSocket::Create();
    ASSERT_TRUE(m_reactor->AssociateSocket(socket, true));
    std::thread mover([&] {
      for (int i = 0; i < 20; ++i) {
        CIoReactorEventNotifier::HandOverSockets(*m_reactor, *m_other);
        CIoReactorEventNotifier::HandOverSockets(*m_other, *m_reactor);
      }
    });
    EXPECT_TRUE(socket->RemoveFromAssociatedReactor());
    mover.join();
    EXPECT_EQ(m_reactor->GetAssociatedSocketCount() + m_other->GetAssociatedSocketCount(), 0);
    EXPECT_FALSE(socket->GetAssociatedReactor());
  }
}

}  // namespace

// A signal ends a long wait of one of the reactors that watch the wake-up and is cleared by it;
// another signal from a second thread wakes the other one.
TEST_F(ReactorTest, WakeupEndsTheWaitOfOneWatcher) {
  constexpr int kLongWaitMs = 60000;
  const RefCount<Net::CIoWakeup> wakeup = Net::CIoWakeup::Create();
  m_reactor->WatchWakeup(wakeup);
  m_other->WatchWakeup(wakeup);
  EXPECT_THROW(m_reactor->WatchWakeup(wakeup), Net::Exception);
  CIoEventStatusList events;
  EXPECT_FALSE(m_reactor->Poll(events, 0));

  wakeup->Signal();
  wakeup->Signal();
  EXPECT_TRUE(m_reactor->Poll(events, kLongWaitMs));
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(m_reactor->Poll(events, 0));
  EXPECT_FALSE(m_other->Poll(events, 0));

  std::thread signaller([&] { wakeup->Signal(); });
  EXPECT_TRUE(m_other->Poll(events, kLongWaitMs));
  signaller.join();
}
