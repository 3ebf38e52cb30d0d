#pragma once

#include "net/Guid.h"

namespace protocol {

// The version of the game's interfaces that the client names when it joins a server; a server
// accepts only the value it expects, so it changes whenever a message or record changes form.
inline constexpr Net::Guid kProtocolVersion{
    Net::PNGUID{0xEF90AD87, 0xA904, 0x47A2, {0x9C, 0xAF, 0x19, 0x1B, 0xEA, 0x3B, 0x4F, 0xA4}}};

}  // namespace protocol
