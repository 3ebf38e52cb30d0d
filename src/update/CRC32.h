#pragma once

#include <cstdint>

// The CRC-32 of IEEE 802.3 and zlib (reflected polynomial 0xEDB88320, all-ones start, final
// complement), of a buffer or of a whole file.
class CRC32 {
 public:
  // Results of the file functions.
  enum eResult { eSuccess = 0, eNoPath = 2, eCannotOpen = 4 };

  virtual ~CRC32() = default;

  // True (failure) for a null buffer or no bytes, crc untouched; else the CRC into crc and false.
  bool getCRCFromBuffer(const uint8_t* data, uint32_t length, uint32_t& crc) const;
  // eNoPath for a null or empty path, eCannotOpen (crc untouched) when the file does not open
  // or a read fails, else eSuccess with the CRC of the whole file.
  int getCRCFromFile(const char* path, uint32_t& crc);
  // As getCRCFromFile, with the file's length.
  int getFileSize(const char* path, long& size) const;

 private:
  static constexpr unsigned kBlockBytes = 4096;
  uint8_t buffer_[kBlockBytes];
};
