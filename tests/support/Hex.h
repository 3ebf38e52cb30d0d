#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Hexadecimal text of test vectors and the bytes it stands for.
namespace test_support {

// Bytes of a text of hexadecimal digit pairs; blanks between pairs are skipped.
std::vector<uint8_t> FromHex(const std::string& hex);

// Lower-case hexadecimal text of bytes.
std::string ToHex(const uint8_t* data, size_t length);
std::string ToHex(const std::vector<uint8_t>& bytes);

}  // namespace test_support
