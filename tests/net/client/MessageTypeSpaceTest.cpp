#include <gtest/gtest.h>

#include <cstdint>

#include "net/client/MessageTypeSpace.h"

namespace Net {
namespace {

// First bytes read off the wire diagrams of MessageType.h and HandshakeWire.h, with the table
// that names each: the ends of both ranges, the numbers that interleave and the gaps.
TEST(MessageTypeSpaceTest, EachFirstByteBelongsToTheTableItsWireDiagramNames) {
  struct Case {
    uint8_t type;
    bool core;
    bool client;
  };
  const Case cases[] = {
      {0, false, false},  {1, true, false},   {2, true, false},   {3, true, false},
      {4, false, true},   {6, false, true},   {7, false, false},  {24, false, true},
      {25, true, false},  {26, true, false},  {27, false, true},  {28, false, true},
      {29, true, false},  {30, true, false},  {31, false, true},  {32, true, false},
      {33, false, true},  {42, false, true},  {43, true, false},  {47, true, false},
      {48, false, false}, {54, false, true},  {56, false, true},  {57, false, false},
      {255, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsCoreMessageType(c.type), c.core) << int(c.type);
    EXPECT_EQ(IsClientMessageType(c.type), c.client) << int(c.type);
  }
}

}  // namespace
}  // namespace Net
