/*
 * Encodes and decodes the variable-width header at the front of each UDP datagram. WriteFragHeader
 * derives a width code from each field's value, stores the codes in the splitter and writes the
 * fields after it; ReadFragHeader takes the codes back out and walks the same fields, checking the
 * remaining length before each one. Both decide from packetLength alone whether fragID is present,
 * so that test must stay identical in the two functions.
 */
#include "net/transport/udp/UdpDatagram.h"

namespace Net {

namespace {

// Indexed by width code; the 0 at code 2 is what makes ReadValue refuse that code.
constexpr int kWidthBytes[4] = {1, 2, 0, 4};

int WriteValue(int32_t value, int code, uint8_t* out) {
  const uint32_t bits = static_cast<uint32_t>(value);
  const int width = kWidthBytes[code];
  for (int i = 0; i < width; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
  return width;
}

// Reads a sign-extended value of the code's width; 0 when the bytes or the code are wrong.
int ReadValue(const uint8_t* data, int available, int code, int32_t& value) {
  const int width = kWidthBytes[code];
  if (width == 0 || available < width) return 0;
  uint32_t bits = 0;
  for (int i = 0; i < width; ++i) bits |= static_cast<uint32_t>(data[i]) << (8 * i);
  // The narrowing casts restore the sign: a single byte 0xFF reads as -1, not 255.
  if (width == 1) {
    value = static_cast<int8_t>(bits);
  } else if (width == 2) {
    value = static_cast<int16_t>(bits);
  } else {
    value = static_cast<int32_t>(bits);
  }
  return width;
}

}  // namespace

int UdpWidthCode(int32_t value) {
  if (value >= -128 && value <= 127) return 0;
  if (value >= -32768 && value <= 32767) return 1;
  return 3;
}

int WriteFragHeader(FragHeader& header, uint8_t* out) {
  const int lengthCode = UdpWidthCode(header.packetLength);
  const int idCode = UdpWidthCode(header.packetID);
  const int fragCode = UdpWidthCode(header.fragID);
  // The mask keeps the kind and the tag byte and clears old width codes, so a header can be
  // written twice. Lengths 3000, 300 and 2 give codes 1, 1, 0, which OR in 0x1400.
  header.splitter = static_cast<uint16_t>((header.splitter & 0xC0FF) |
                                          (lengthCode << 12 | idCode << 10 | fragCode << 8));
  out[0] = static_cast<uint8_t>(header.splitter);
  out[1] = static_cast<uint8_t>(header.splitter >> 8);
  int at = 2;
  at += WriteValue(header.packetLength, lengthCode, out + at);
  at += WriteValue(header.packetID, idCode, out + at);
  if (header.packetLength > kUdpMtuLength) at += WriteValue(header.fragID, fragCode, out + at);
  return at;
}

int ReadFragHeader(const uint8_t* data, int length, FragHeader& header) {
  if (length < 2) return 0;
  // Filled locally so that a failed read leaves the caller's header untouched.
  FragHeader read;
  read.splitter = static_cast<uint16_t>(data[0] | data[1] << 8);
  const uint8_t control = data[1];
  int at = 2;
  int width = ReadValue(data + at, length - at, (control >> 4) & 3, read.packetLength);
  if (width == 0) return 0;
  at += width;
  width = ReadValue(data + at, length - at, (control >> 2) & 3, read.packetID);
  if (width == 0) return 0;
  at += width;
  if (read.packetLength > kUdpMtuLength) {
    width = ReadValue(data + at, length - at, control & 3, read.fragID);
    if (width == 0) return 0;
    at += width;
  }
  header = read;
  return at;
}

}  // namespace Net
