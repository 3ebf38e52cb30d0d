/*
 * Checks which text and kind an Exception ends up with for each way of making one, and who owns
 * the data behind it. The throw helpers are run from a table, and the constructors are called
 * directly with narrow, wide, null, ErrorInfo and standard-exception arguments. The later tests
 * destroy the source object first and then read the Exception, because it must not depend on
 * anything it was built or copied from.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#include "net/runtime/ErrorInfo.h"
#include "net/runtime/Exception.h"

namespace Net {
namespace {

TEST(ExceptionTest, ThrowFunctionsUseTheirTexts) {
  struct Case {
    std::function<void()> thrower;
    const char* text;
  };
  const Case cases[] = {
      {[] { ThrowException("boom"); }, "boom"},
      {[] { ThrowArrayIsNullError(); }, "error: ArrayPtr is null!"},
      {[] { ThrowInvalidArgumentException(); }, "An invalid argument is detected!"},
      {[] { ThrowArrayOutOfBoundException(); }, "Array index out of range!"},
      {[] { ThrowInt32OutOfRangeException("Message.Read"); },
       "32-bit integer out of range! Message.Read"},
  };
  for (const Case& c : cases) {
    try {
      c.thrower();
      // Reached only if the helper returned normally. ADD_FAILURE records the failure without
      // leaving the test, so the remaining helpers still run.
      ADD_FAILURE() << "nothing thrown for " << c.text;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.text);
      EXPECT_EQ(e.kind, ExceptionKind::Text);
    }
  }
  // Kept out of the table because this helper throws the standard type, which has no kind to
  // compare.
  EXPECT_THROW(ThrowBadAllocException(), std::bad_alloc);
}

TEST(ExceptionTest, TextFormsOfTheConstructors) {
  EXPECT_STREQ(Exception().what(), "");
  EXPECT_EQ(Exception().kind, ExceptionKind::None);
  // The cast picks the overload, as a bare nullptr would fit both the character and the ErrorInfo
  // pointer. A null text gives an empty what().
  EXPECT_STREQ(Exception(static_cast<const char*>(nullptr)).what(), "");
  // Wide text is stored as UTF-8: U+00E9 becomes the two bytes C3 A9 and U+4E2D the three bytes E4
  // B8 AD.
  EXPECT_STREQ(Exception(L"caf\u00e9 \u4e2d").what(), "caf\xC3\xA9 \xE4\xB8\xAD");

  ErrorInfo info;
  info.errorType = ErrorType::DisconnectFromRemote;
  info.remote = 12;
  const Exception fromInfo(&info);
  EXPECT_EQ(fromInfo.kind, ExceptionKind::ErrorInfo);
  EXPECT_EQ(fromInfo.text, "Error=Remote host disconnected., HostID=12");
  EXPECT_EQ(fromInfo.remote, 12u);
  ASSERT_TRUE(fromInfo.errorInfoSource);
  // The record passed in is a local variable, so the exception must hold a clone and not its
  // address.
  EXPECT_NE(fromInfo.errorInfoSource.get(), &info);
  EXPECT_EQ(Exception(static_cast<const ErrorInfo*>(nullptr)).kind, ExceptionKind::None);
}

// The standard exception dies with its handler; what() must stay readable afterwards.
TEST(ExceptionTest, OwnsTheTextOfACaughtStandardException) {
  Exception saved;
  try {
    // 64 characters normally exceed a string's built-in buffer, so the text sits on the heap and a
    // merely borrowed pointer would dangle.
    throw std::runtime_error(std::string(64, 'r'));
  } catch (const std::exception& e) {
    saved = Exception(e);
  }
  EXPECT_EQ(saved.kind, ExceptionKind::StdException);
  EXPECT_EQ(saved.text, std::string(64, 'r'));
}

TEST(ExceptionTest, CopiesCarryRecordsOfTheirOwn) {
  ErrorInfo info;
  info.errorType = ErrorType::InvalidPacketFormat;
  info.remote = 3;
  // Held on the heap so that the original can be destroyed before the copy is read.
  auto original = std::make_unique<Exception>(&info);
  original->userCallbackName = "RMI (ID=7)";
  Exception copy(*original);
  ASSERT_TRUE(copy.errorInfoSource);
  EXPECT_NE(copy.errorInfoSource, original->errorInfoSource);
  // Together with the differing pointers, a count of 1 proves a deep copy and not a shared record.
  EXPECT_EQ(copy.errorInfoSource.use_count(), 1);
  original.reset();
  EXPECT_EQ(copy.errorInfoSource->errorType, ErrorType::InvalidPacketFormat);
  EXPECT_EQ(copy.remote, 3u);
  EXPECT_EQ(copy.userCallbackName, "RMI (ID=7)");
  EXPECT_STREQ(copy.what(),
               "Error=Invalid packet format. Remote host is hacked or has a bug., HostID=3");

  // Assignment is a separate path from copy construction and has to clone the record as well.
  Exception assigned;
  assigned = copy;
  EXPECT_NE(assigned.errorInfoSource, copy.errorInfoSource);
  EXPECT_EQ(assigned.text, copy.text);
}

}  // namespace
}  // namespace Net
