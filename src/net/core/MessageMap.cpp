/*
 * Keeps the throw of a failed map read out of the header's templates.
 */
#include "net/core/MessageMap.h"

#include <string>

#include "net/runtime/Exception.h"

namespace Net {

void ThrowExceptionOnReadArray(int64_t count) {
  ThrowException("Read array failed. tried length=" + std::to_string(count));
}

}  // namespace Net
