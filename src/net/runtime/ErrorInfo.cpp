/*
 * Builds error records and renders them as a single line of text. The two factories fill a new
 * record with what the caller knows and leave the other fields at their defaults. ToString later
 * uses those defaults to decide which parts to print, and takes the wording of the codes from a
 * table indexed by the numeric error type.
 */
#include "net/runtime/ErrorInfo.h"

#include <array>

namespace Net {
namespace {

// Indexed by the code; 46 and 47 have no meaning.
constexpr std::array<const char*, 49> kTypeTexts = {
    "<none>",
    "Unexpected Error.",
    "Already connected.",
    "TCP connection failure.",
    "Invalid session key.",
    "Encryption failed.",
    "Decryption failed or hack suspected.",
    "Connect to server timed out.",
    "Mispatched protocol between hosts.",
    "Server denied connection attempt.",
    "Connecting to server successful.",
    "Remote host disconnected.",
    "Local host disconnected.",
    "Dangerous parameters are detected.",
    "Unknown Internet address.",
    "Server is not ready.",
    "Server socket listen failure. Make sure that the TCP or UDP listening port is not already in "
    "use.",
    "Object already exists.",
    "Permission denied.",
    "Bad session Guid.",
    "Invalid credential.",
    "Invalid player character name.",
    "Corruption occurred while unlocked loading and locking.",
    "Output parameter AdjustedGamerIDNotFilled is not filled.",
    "No Player Character(Hero) Found.",
    "UnitTestFailed",
    "peer-to-peer UDP comm is blocked.",
    "P2P reliable UDP failed.",
    "Client-server UDP comm is blocked.",
    "No common P2P group exists anymore.",
    "An exception is thrown from user function. It may be an RMI function or event handler.",
    "By user request.",
    "Invalid packet format. Remote host is hacked or has a bug.",
    "Too large message is detected. Contact technical supports.",
    "An unreliable message cannot be encrypted.",
    "Not exist value.",
    "Working is timeout.",
    "Can not found loaddata.",
    "SendQueue has Accumulated too much.",
    "Heartbeat Call in too slow.Suspected starvation",
    "Message uncompress fail.",
    "Unable to start listening of client socket. Must check if either TCP or UDP socket is "
    "already in use.",
    "Failed binding to local port that defined in Port Pool. Please check number of values in "
    "Port Pool are sufficient.",
    "Range of user defined port is wrong. Set port to 0(random port binding) or check if it is "
    "overlaped.",
    "Invalid HostID.",
    "Process speed of packet cannot handle incoming packets. Please reduce amount of incoming "
    "packet.",
    "<none>",
    "<none>",
    "Connection with the server has been disconnected, attempt to repair this connection also "
    "failed.",
};

}  // namespace

// The comment and the message bytes are copied into the record. The detail, socket error, address
// and source keep their defaults unless the caller sets them afterwards.
ErrorInfoPtr ErrorInfo::From(ErrorType type, HostID remote, const std::string& comment,
                             const ByteArray& lastReceivedMessage) {
  auto info = std::make_shared<ErrorInfo>();
  info->errorType = type;
  info->remote = remote;
  info->comment = comment;
  info->lastReceivedMessage = lastReceivedMessage;
  return info;
}

// The remote host stays HostID_None here, so ToString prints neither a host nor an address unless
// the caller adds the host.
ErrorInfoPtr ErrorInfo::FromSocketError(ErrorType type, SocketErrorCode socketError) {
  auto info = std::make_shared<ErrorInfo>();
  info->errorType = type;
  info->socketError = socketError;
  return info;
}

// Uses the implicit copy constructor, so a field added to the class is cloned without a change
// here.
std::unique_ptr<ErrorInfo> ErrorInfo::Clone() const { return std::make_unique<ErrorInfo>(*this); }

std::string ErrorInfo::ToString() const {
  std::string line = std::string("Error=") + TypeToString(errorType);
  // The detail is left out when it would only repeat the main code. A record with type 11 and
  // detail 31 starts "Error=Remote host disconnected., Detail=By user request."
  if (detailType != ErrorType::Ok && detailType != errorType) {
    line += std::string(", Detail=") + TypeToString(detailType);
  }
  if (socketError != 0) line += ", SocketError=" + std::to_string(socketError);
  if (remote != HostID_None) {
    line += ", HostID=" + std::to_string(static_cast<int32_t>(remote));
    // The address is printed only together with a host: with remote at HostID_None it is skipped
    // even when it is set.
    if (remoteAddr.IsUnicastEndpoint()) line += ", remoteAddr=" + remoteAddr.ToString();
  }
  if (!comment.empty()) line += ", " + comment;
  if (!source.empty()) line += ", " + source;
  return line;
}

const char* ErrorInfo::TypeToString(ErrorType type) {
  const auto index = static_cast<int32_t>(type);
  // The table has 49 entries, so 48 is the last valid index. Values such as -1 and 49 get the
  // fallback here, while 46 and 47 find the same text in the table.
  if (index < 0 || index >= static_cast<int32_t>(kTypeTexts.size())) return "<none>";
  return kTypeTexts[static_cast<size_t>(index)];
}

}  // namespace Net
