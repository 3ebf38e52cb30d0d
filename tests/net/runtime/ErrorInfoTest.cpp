/*
 * Pins down how an ErrorInfo turns into text and how its factories fill it. One table runs code
 * numbers through TypeToString, and a second builds records field by field and compares ToString
 * with the full expected line. The last test goes through From, FromSocketError and Clone,
 * checking the fields they set and the ones they must leave at their defaults. Expected texts are
 * literals, so a change of wording or field order in ErrorInfo has to be repeated here.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

#include "net/runtime/ErrorInfo.h"

namespace Net {
namespace {

TEST(ErrorInfoTest, EveryCodeHasItsText) {
  struct Case {
    // Kept as a plain int so that a row can hold a number such as -1 or 1000, which is cast to
    // ErrorType only at the call.
    int value;
    const char* text;
  };
  // Texts are matched character by character, spelling and spacing included, so tidying a message
  // on one side alone makes its row fail.
  const Case cases[] = {
      {-1, "<none>"},
      {0, "<none>"},
      {1, "Unexpected Error."},
      {2, "Already connected."},
      {3, "TCP connection failure."},
      {4, "Invalid session key."},
      {5, "Encryption failed."},
      {6, "Decryption failed or hack suspected."},
      {7, "Connect to server timed out."},
      {8, "Mispatched protocol between hosts."},
      {9, "Server denied connection attempt."},
      {10, "Connecting to server successful."},
      {11, "Remote host disconnected."},
      {12, "Local host disconnected."},
      {13, "Dangerous parameters are detected."},
      {14, "Unknown Internet address."},
      {15, "Server is not ready."},
      {16,
       "Server socket listen failure. Make sure that the TCP or UDP listening port is not already "
       "in use."},
      {17, "Object already exists."},
      {18, "Permission denied."},
      {19, "Bad session Guid."},
      {20, "Invalid credential."},
      {21, "Invalid player character name."},
      {22, "Corruption occurred while unlocked loading and locking."},
      {23, "Output parameter AdjustedGamerIDNotFilled is not filled."},
      {24, "No Player Character(Hero) Found."},
      {25, "UnitTestFailed"},
      {26, "peer-to-peer UDP comm is blocked."},
      {27, "P2P reliable UDP failed."},
      {28, "Client-server UDP comm is blocked."},
      {29, "No common P2P group exists anymore."},
      {30,
       "An exception is thrown from user function. It may be an RMI function or event handler."},
      {31, "By user request."},
      {32, "Invalid packet format. Remote host is hacked or has a bug."},
      {33, "Too large message is detected. Contact technical supports."},
      {34, "An unreliable message cannot be encrypted."},
      {35, "Not exist value."},
      {36, "Working is timeout."},
      {37, "Can not found loaddata."},
      {38, "SendQueue has Accumulated too much."},
      {39, "Heartbeat Call in too slow.Suspected starvation"},
      {40, "Message uncompress fail."},
      {41,
       "Unable to start listening of client socket. Must check if either TCP or UDP socket is "
       "already in use."},
      {42,
       "Failed binding to local port that defined in Port Pool. Please check number of values in "
       "Port Pool are sufficient."},
      {43,
       "Range of user defined port is wrong. Set port to 0(random port binding) or check if it is "
       "overlaped."},
      {44, "Invalid HostID."},
      {45,
       "Process speed of packet cannot handle incoming packets. Please reduce amount of incoming "
       "packet."},
      {46, "<none>"},
      {47, "<none>"},
      {48,
       "Connection with the server has been disconnected, attempt to repair this connection also "
       "failed."},
      {49, "<none>"},
      {1000, "<none>"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(ErrorInfo::TypeToString(static_cast<ErrorType>(c.value)), c.text) << c.value;
  }
  // The loop works on bare numbers and would not notice an enumerator being renumbered, so this
  // ties one name to its number.
  EXPECT_EQ(static_cast<int>(ErrorType::ConnectionRecoveryFailed), 48);
}

// inet_addr yields the address in network byte order and it is handed on unchanged, while the port
// is stored as the ordinary number that ToString prints. The text must be a valid dotted address,
// since a parse failure is not checked here.
AddrPort Ipv4(const char* text, uint16_t port) {
  AddrPort addr;
  addr.SetIPv4MappedIPv6Address(inet_addr(text));
  addr.port = port;
  return addr;
}

// Each optional part appears only when it carries information. A detail is dropped when it is Ok
// or repeats the main type, and a socket error or HostID is dropped when it is 0. The address
// needs more than being assigned: it is left out beside HostID 0, and also when it is 0.0.0.0.
TEST(ErrorInfoTest, ToStringPrintsOnlyWhatIsSet) {
  using E = ErrorType;
  // Both addresses have port 3601, so the rows show that a port alone does not get an address
  // printed.
  const AddrPort tenOne = Ipv4("10.0.0.1", 3601);
  const AddrPort any = Ipv4("0.0.0.0", 3601);
  struct Case {
    E type, detail;
    SocketErrorCode socketError;
    HostID remote;
    const char* comment;
    AddrPort addr;
    const char* source;
    const char* expected;
  };
  // The third row sets everything except the socket error and so fixes the order: Error, Detail,
  // HostID, remoteAddr, comment, source. The fourth keeps the same address but has HostID 0, and
  // the address disappears from the text.
  const Case cases[] = {
      {E::Ok, E::Ok, 0, 0, "", AddrPort::Unassigned, "", "Error=<none>"},
      {E::TcpConnectFailure, E::TcpConnectFailure, 111, 0, "", AddrPort::Unassigned, "",
       "Error=TCP connection failure., SocketError=111"},
      {E::DisconnectFromRemote, E::DisconnectFromLocal, 0, 5, "x", tenOne, "src",
       "Error=Remote host disconnected., Detail=Local host disconnected., HostID=5, "
       "remoteAddr=10.0.0.1:3601, x, src"},
      {E::DisconnectFromRemote, E::Ok, 0, 0, "", tenOne, "", "Error=Remote host disconnected."},
      {E::DisconnectFromRemote, E::Ok, 0, 7, "", any, "",
       "Error=Remote host disconnected., HostID=7"},
      {E::Ok, E::UserRequested, 0, 0, "", AddrPort::Unassigned, "",
       "Error=<none>, Detail=By user request."},
  };
  for (const Case& c : cases) {
    // A fresh record for each row keeps fields of the previous row from leaking into the next
    // text.
    ErrorInfo info;
    info.errorType = c.type;
    info.detailType = c.detail;
    info.socketError = c.socketError;
    info.remote = c.remote;
    info.comment = c.comment;
    info.remoteAddr = c.addr;
    info.source = c.source;
    EXPECT_EQ(info.ToString(), c.expected);
  }
}

TEST(ErrorInfoTest, FactoriesSetTheirFieldsAndLeaveTheRestEmpty) {
  const uint8_t bytes[] = {1, 2, 3};
  const ErrorInfoPtr info =
      ErrorInfo::From(ErrorType::InvalidPacketFormat, 9, "bad", ByteArray(bytes, 3));
  // Stops the test on an empty pointer, because the checks below dereference it.
  ASSERT_TRUE(info);
  // A count of 1 shows that the factory keeps no second handle, so the caller is the sole owner of
  // the record.
  EXPECT_EQ(info.use_count(), 1);
  EXPECT_EQ(info->errorType, ErrorType::InvalidPacketFormat);
  EXPECT_EQ(info->remote, 9u);
  EXPECT_EQ(info->comment, "bad");
  // Compares contents against a newly built array, so the record may hold its bytes in storage of
  // its own.
  EXPECT_EQ(info->lastReceivedMessage, ByteArray(bytes, 3));
  EXPECT_EQ(info->detailType, ErrorType::Ok);
  EXPECT_EQ(info->socketError, 0);
  EXPECT_EQ(info->remoteAddr, AddrPort::Unassigned);
  EXPECT_TRUE(info->source.empty());

  const ErrorInfoPtr socket = ErrorInfo::FromSocketError(ErrorType::TcpConnectFailure, 104);
  // The whole text is compared, so a HostID, address or comment set by mistake would show up as an
  // extra part. A detail equal to the main type would not, as it is never printed.
  EXPECT_EQ(socket->ToString(), "Error=TCP connection failure., SocketError=104");

  const std::unique_ptr<ErrorInfo> clone = info->Clone();
  EXPECT_NE(clone.get(), info.get());
  EXPECT_EQ(clone->ToString(), info->ToString());
  // The received bytes need their own comparison, since none of the expected texts above shows
  // them.
  EXPECT_EQ(clone->lastReceivedMessage, info->lastReceivedMessage);
}

}  // namespace
}  // namespace Net
