#pragma once

#include <cstddef>
#include <cstdint>

// AES rounds through the processor's AES instructions, for the cipher's own use. The round keys
// are those the table form expands (each round four big-endian words; for decryption those of
// the equivalent inverse cipher, which is what the instructions take). The rest of the program
// is built for the baseline processor, so nothing here may be called unless Available() says so.
namespace Net::aes_hardware {

// The processor has the AES and SSE4.1 instructions (looked up once).
bool Available();

using RoundKeys = const uint32_t (*)[4];

// blocks consecutive 16-byte blocks, each on its own (electronic code book), in place.
void EncryptBlocks(RoundKeys roundKeys, int rounds, uint8_t* data, size_t blocks);
void DecryptBlocks(RoundKeys roundKeys, int rounds, uint8_t* data, size_t blocks);
// One block; in and out may be the same buffer.
void EncryptBlock(RoundKeys roundKeys, int rounds, const uint8_t* in, uint8_t* out);
void DecryptBlock(RoundKeys roundKeys, int rounds, const uint8_t* in, uint8_t* out);

}  // namespace Net::aes_hardware
