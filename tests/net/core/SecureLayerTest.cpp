/*
 * Sends messages through a fake core and checks what its security layer puts on the wire, then
 * feeds those bytes back into the receiving side. A send leaves a recorded broadcast that holds
 * the plain message and, where encryption applies, a wrapped form: a type byte followed by cipher
 * text. The same core plays sender and receiver and looks up the key by host in core.keys, so
 * changing an entry between the two steps gives the receiver a different key. Broadcasts and
 * errors are drained when taken, which lets table-driven tests count them afresh in each round.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "CoreTestUtil.h"
#include "net/runtime/CryptoAes.h"
#include "net/runtime/CryptoFast.h"

namespace {

using core_test::Bytes;
using core_test::ContentOf;
using test_support::FakeCoreOwner;
using test_support::MakeSessionKey;

// The fixture gives a session key to kPeer only; kOtherPeer stays without one for the tests of
// missing keys.
constexpr Net::HostID kPeer = 7;
constexpr Net::HostID kOtherPeer = 8;

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A message of a type byte and a body that zlib shrinks well.
Bytes CompressibleMessage() {
  // One type byte and 75 repeats of 0, 1, 2, 3 make 301 bytes.
  Bytes message{1};
  for (int i = 0; i < 300; ++i) message.push_back(static_cast<uint8_t>(i % 4));
  return message;
}

Net::SendOpt Options(Net::MessageReliability reliability, Net::EncryptMode encryptMode,
                     Net::CompressMode compressMode = Net::CompressMode::None) {
  Net::SendOpt options;
  options.reliability = reliability;
  options.encryptMode = encryptMode;
  options.compressMode = compressMode;
  return options;
}

// Plain bytes of the cipher text, decrypted by the cipher itself rather than the layer.
Bytes DecryptWithCipher(const Net::CSessionKey& key, Net::EncryptMode mode, const Bytes& cipher) {
  // Going straight to the cipher keeps this check independent of the layer's own receiving code,
  // so an error made alike in both directions of the layer would still show. Any mode other than
  // Secure is decrypted with the fast key.
  Net::ByteArray in(cipher.data(), static_cast<int>(cipher.size()));
  Net::ByteArray out;
  bool ok;
  if (mode == Net::EncryptMode::Secure) {
    ok = Net::CCryptoAes::DecryptByteArray(key.aesKey, in, out);
  } else {
    Net::ErrorInfoPtr error;
    ok = Net::CCryptoFast::DecryptByteArray(key.fastKey, in, out, error);
  }
  // An EXPECT, because a gtest ASSERT returns without a value and cannot be used in a function
  // that returns one. After a failure the function goes on and returns whatever is in out.
  EXPECT_TRUE(ok);
  return Bytes(out.GetData(), out.GetData() + out.GetCount());
}

// Encryption is switched on and one peer has a key, so a test starts from the state in which an
// encrypted send works and takes away what it wants to see fail.
class SecureLayer : public testing::Test {
 protected:
  SecureLayer() {
    core.Settings().enableEncryptedMessaging = true;
    core.keys[kPeer] = MakeSessionKey(1);
  }

  // Sends the message through the client's send entry; returns the send's result.
  bool Send(const Bytes& content, const Net::SendOpt& options, std::vector<Net::HostID> to,
            int* compressedLength = nullptr) {
    Net::CMessage message;
    message.UseInternalBuffer();
    message.Write_NoTestSplitter(content.data(), static_cast<int>(content.size()));
    Net::FavoriteLV lv;
    // Starts at -1 so that a length the send did not write can be told from a real one.
    int length = -1;
    const bool sent = core.Send(Net::CSendFragRefs(message), options, to.data(),
                                static_cast<int>(to.size()), length, lv);
    if (compressedLength) *compressedLength = length;
    return sent;
  }

  // A received encrypted message: its type byte read, from the sender.
  static Net::CReceivedMessage Received(const Bytes& wire, Net::HostID sender) {
    Net::CReceivedMessage received = core_test::ReceivedOf(wire, sender);
    // The type byte counts as already read, so processing starts at the cipher text. Tests of
    // failures compare the offset with this 1 to see that it has not moved.
    received.message.SetReadOffset(1);
    return received;
  }

  FakeCoreOwner core;
};

// The type byte depends on both reliability and cipher, giving 43 to 46. A reliable message has a
// two-byte counter in front of the plain bytes before encryption and an unreliable one has none,
// so the 6-byte message here decrypts to 8 bytes or to 6.
TEST_F(SecureLayer, EachModeRoundTripsThroughTheRealCipher) {
  using R = Net::MessageReliability;
  using E = Net::EncryptMode;
  struct Case {
    R reliability;
    E mode;
    uint8_t type;
    Bytes counter;
  } cases[] = {
      {R::Reliable, E::Secure, 43, {0, 0}},
      {R::Reliable, E::Fast, 44, {0, 0}},
      {R::Unreliable, E::Secure, 45, {}},
      {R::Unreliable, E::Fast, 46, {}},
  };
  const Bytes message = {1, 0x21, 0x4E, 9, 8, 7};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    ASSERT_TRUE(Send(message, Options(c.reliability, c.mode), {kPeer}));
    const auto calls = core.TakeBroadcasts();
    ASSERT_EQ(calls.size(), 1u);
    // The plain message is handed down unchanged beside the wrapped one.
    EXPECT_EQ(calls[0].message, message);
    EXPECT_EQ(calls[0].receivers, std::vector<Net::HostID>{kPeer});
    ASSERT_TRUE(calls[0].hasWrapped);
    const Bytes& wire = calls[0].wrapped;
    // Guards the access to the type byte and the step past it below; without it a short result
    // would be read out of bounds.
    ASSERT_GT(wire.size(), 1u);
    EXPECT_EQ(wire[0], c.type);
    EXPECT_EQ(DecryptWithCipher(*core.keys[kPeer], c.mode, Bytes(wire.begin() + 1, wire.end())),
              Concat(c.counter, message));

    Net::CReceivedMessage received = Received(wire, kPeer);
    Net::CMessage inner;
    ASSERT_TRUE(
        core.ProcessMessage_Encrypted(static_cast<Net::MessageType>(c.type), received, inner));
    EXPECT_EQ(ContentOf(inner), Concat(c.counter, message));
    // The counter stays in the inner message but is already read: the offset is 2 for reliable
    // types and 0 for the others, so the next read gives the message's own type byte.
    EXPECT_EQ(inner.GetReadOffset(), static_cast<int>(c.counter.size()));
    EXPECT_EQ(received.encryptMode, static_cast<int32_t>(c.mode));
    EXPECT_TRUE(core.TakeErrors().empty());
  }
}

// The message is encrypted with one key and received with another. The layer must return false,
// leave the read position alone and report exactly one error that names the sender.
TEST_F(SecureLayer, AWrongKeyIsError6) {
  using R = Net::MessageReliability;
  using E = Net::EncryptMode;
  struct Case {
    R reliability;
    E mode;
    const char* comment;
  } cases[] = {
      {R::Reliable, E::Secure, "decryption failure 1"},
      {R::Unreliable, E::Fast, nullptr},  // the cipher's own record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // The previous round left the second key in place, so the sending key has to be put back
    // first.
    core.keys[kPeer] = MakeSessionKey(1);
    ASSERT_TRUE(Send(Bytes(40, 0x33), Options(c.reliability, c.mode), {kPeer}));
    const Bytes wire = core.TakeBroadcasts().at(0).wrapped;

    core.keys[kPeer] = MakeSessionKey(2);
    Net::CReceivedMessage received = Received(wire, kPeer);
    Net::CMessage inner;
    EXPECT_FALSE(
        core.ProcessMessage_Encrypted(static_cast<Net::MessageType>(wire[0]), received, inner));
    EXPECT_EQ(received.message.GetReadOffset(), 1);
    const auto errors = core.TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->errorType, Net::ErrorType::DecryptFail);
    EXPECT_EQ(errors[0]->remote, kPeer);
    // A null comment means that the text is not compared, only the error type and the sender.
    if (c.comment) {
      EXPECT_EQ(errors[0]->comment, c.comment);
    }
  }
}

// Compression comes first and encryption goes around it, so the receiver undoes them in the
// opposite order: decrypt type 43, step over the counter, then unpack type 47.
TEST_F(SecureLayer, ACompressedMessageTravelsInsideType43) {
  const Bytes message = CompressibleMessage();
  int compressedLength = -1;
  ASSERT_TRUE(Send(message,
                   Options(Net::MessageReliability::Reliable, Net::EncryptMode::Secure,
                           Net::CompressMode::Compress),
                   {kPeer}, &compressedLength));
  const auto calls = core.TakeBroadcasts();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].message, message);
  ASSERT_EQ(calls[0].wrapped.at(0), 43);
  EXPECT_GT(compressedLength, 0);

  Net::CReceivedMessage received = Received(calls[0].wrapped, kPeer);
  Net::CMessage decrypted;
  ASSERT_TRUE(core.ProcessMessage_Encrypted(Net::MessageType::Encrypted_Reliable_EM_Secure,
                                            received, decrypted));
  // 00 00, then the type-47 message, which the dispatcher unwraps once more.
  uint8_t type = 0;
  ASSERT_TRUE(decrypted.Read(type));
  ASSERT_EQ(type, 47);
  Net::CReceivedMessage compressed;
  // At this point three bytes have been read, the two counter bytes and the type 47, so what is
  // left to read is the compressed part.
  compressed.message = decrypted;
  compressed.remoteHostId = kPeer;
  Net::CMessage plain;
  ASSERT_TRUE(core.ProcessMessage_Compressed(compressed, plain));
  EXPECT_EQ(ContentOf(plain), message);
  EXPECT_EQ(compressed.compressMode, 1);
}

// A message to the host itself skips both steps even though the options ask for them: it is handed
// down plain and without a wrapped form.
TEST_F(SecureLayer, TheLocalHostGetsTheMessageAsHandedDown) {
  const Bytes message = CompressibleMessage();
  int compressedLength = -1;
  ASSERT_TRUE(Send(message,
                   Options(Net::MessageReliability::Reliable, Net::EncryptMode::Secure,
                           Net::CompressMode::Compress),
                   {core.localHostId}, &compressedLength));
  const auto calls = core.TakeBroadcasts();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_FALSE(calls[0].hasWrapped);
  EXPECT_EQ(calls[0].message, message);
  EXPECT_EQ(calls[0].receivers, std::vector<Net::HostID>{core.localHostId});
}

// The receiver without a key is dropped from the list and makes the send return false, but kPeer
// still gets its message. A false result therefore does not mean that nothing went out; only when
// no receiver is left is there no broadcast.
TEST_F(SecureLayer, AReceiverWithoutKeyIsAFailedSend) {
  // kOtherPeer has no key and asks for no report.
  EXPECT_FALSE(Send(Bytes(20, 5),
                    Options(Net::MessageReliability::Reliable, Net::EncryptMode::Fast),
                    {kOtherPeer, kPeer}));
  const auto calls = core.TakeBroadcasts();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].receivers, std::vector<Net::HostID>{kPeer});
  EXPECT_TRUE(core.TakeErrors().empty());

  EXPECT_FALSE(Send(Bytes(20, 5),
                    Options(Net::MessageReliability::Reliable, Net::EncryptMode::Fast),
                    {kOtherPeer}));
  EXPECT_TRUE(core.TakeBroadcasts().empty());
}

// A keyErrors entry holds a text and a flag that asks for a report. With the flag set, the failed
// send also records one error naming the receiver without a key, and the first row shows the text
// passing unchanged into its comment.
TEST_F(SecureLayer, AMissingKeyWithTheFlagIsError5) {
  struct Case {
    const char* text;
    const char* comment;
  } cases[] = {
      {"no key for you", "no key for you"},
      {"",
       "CStartServerParameter.m_enableP2PEncryptedMessaging=false. P2P Messaging can not "
       "encrypted!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    core.keyErrors[kOtherPeer] = {c.text, true};
    EXPECT_FALSE(Send(Bytes(20, 5),
                      Options(Net::MessageReliability::Unreliable, Net::EncryptMode::Secure),
                      {kOtherPeer}));
    EXPECT_TRUE(core.TakeBroadcasts().empty());
    const auto errors = core.TakeErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->errorType, Net::ErrorType::EncryptFail);
    EXPECT_EQ(errors[0]->remote, kOtherPeer);
    EXPECT_EQ(errors[0]->comment, c.comment);
  }
}

// Each row switches encryption off in a different way. kOtherPeer is among the receivers on
// purpose: it has no key, so the send can succeed for it only if no key is needed.
TEST_F(SecureLayer, SendsPassUnencryptedWhenEncryptionDoesNotApply) {
  struct Case {
    const char* name;
    bool allowed;
    bool simplePacket;
    Net::SendOpt options;
  } cases[] = {
      {"not allowed by the settings", false, false,
       Options(Net::MessageReliability::Reliable, Net::EncryptMode::Secure)},
      {"not asked", true, false,
       Options(Net::MessageReliability::Reliable, Net::EncryptMode::None)},
      {"engine raw message", true, false,
       Options(Net::MessageReliability::EngineRaw, Net::EncryptMode::Secure)},
      {"simple packets", true, true,
       Options(Net::MessageReliability::Reliable, Net::EncryptMode::Secure)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both settings are written in every round, because the core is shared by all rows and would
    // otherwise keep the values of the row before.
    core.Settings().enableEncryptedMessaging = c.allowed;
    core.SetSimplePacketMode(c.simplePacket);
    ASSERT_TRUE(Send(Bytes(20, 5), c.options, {kPeer, kOtherPeer}));
    const auto calls = core.TakeBroadcasts();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].hasWrapped);
    EXPECT_EQ(calls[0].receivers, (std::vector<Net::HostID>{kPeer, kOtherPeer}));
  }
}

// The bytes after the type byte are arbitrary, since without a key there is nothing to decrypt
// them with. The call fails in every row, and the flag decides only whether an error is recorded.
TEST_F(SecureLayer, AReceivedMessageWithoutKey) {
  const Bytes wire = {44, 1, 2, 3, 4};
  struct Case {
    bool report;
    const char* text;
    const char* comment;
  } cases[] = {
      {false, "", nullptr},
      {true, "", "Make sure that enableP2PEncryptedMessaging is true."},
      {true, "why", "why"},
  };
  for (const Case& c : cases) {
    core.keyErrors[kOtherPeer] = {c.text, c.report};
    Net::CReceivedMessage received = Received(wire, kOtherPeer);
    Net::CMessage inner;
    EXPECT_FALSE(core.ProcessMessage_Encrypted(Net::MessageType::Encrypted_Reliable_EM_Fast,
                                               received, inner));
    EXPECT_EQ(received.message.GetReadOffset(), 1);
    const auto errors = core.TakeErrors();
    // A null comment stands for a silent failure: the call returned false and no error may be
    // there.
    if (!c.comment) {
      EXPECT_TRUE(errors.empty());
      continue;
    }
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]->errorType, Net::ErrorType::DecryptFail);
    EXPECT_EQ(errors[0]->comment, c.comment);
  }
}

// The wire is built with the cipher directly, because a reliable send would add the counter
// itself. One plain byte decrypts correctly but is shorter than the two counter bytes, so the
// failure comes after decryption and has its own text.
TEST_F(SecureLayer, AReliableMessageTooShortForItsCounterIsRefused) {
  Net::ByteArray plain(std::vector<uint8_t>{9}.data(), 1);
  Net::ByteArray cipher;
  Net::ErrorInfoPtr error;
  ASSERT_TRUE(Net::CCryptoFast::EncryptByteArray(core.keys[kPeer]->fastKey, plain, cipher, error));
  Bytes wire{44};
  wire.insert(wire.end(), cipher.GetData(), cipher.GetData() + cipher.GetCount());

  Net::CReceivedMessage received = Received(wire, kPeer);
  Net::CMessage inner;
  EXPECT_FALSE(
      core.ProcessMessage_Encrypted(Net::MessageType::Encrypted_Reliable_EM_Fast, received, inner));
  const auto errors = core.TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->errorType, Net::ErrorType::DecryptFail);
  EXPECT_EQ(errors[0]->comment, "decryptCount1 read failed!!");
  EXPECT_EQ(errors[0]->remote, kPeer);
}

// Three user bytes become four on the wire. The default context leaves the message unwrapped
// although the fixture allows encryption.
TEST_F(SecureLayer, AUserMessageIsType2BeforeTheUserBytes) {
  const uint8_t bytes[] = {0xAA, 0xBB, 0xCC};
  Net::RmiContext context;
  const Net::HostID to[] = {kPeer};
  ASSERT_TRUE(core.SendUserMessage(to, 1, context, bytes, 3));
  const auto calls = core.TakeBroadcasts();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].message, (Bytes{2, 0xAA, 0xBB, 0xCC}));
  EXPECT_FALSE(calls[0].hasWrapped);
}

}  // namespace
