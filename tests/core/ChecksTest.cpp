// ChecksTest.cpp - the one-line checks, the exception classes and EmptyParam.
#include "core/Checks.h"

#include <gtest/gtest.h>

#include "support/RaisedMessage.h"
#include "core/EmptyParam.h"
#include "core/Exceptions.h"

namespace ostrevin {
namespace {

// InternalCheck raises only on false. CheckAssigned builds "Internal Error: <name> not assigned."
// from the name it is given.
TEST(Checks, RaiseTheirMessages) {
  EXPECT_EQ(RaisedMessage<Exception>([] { InternalCheck(false, L"Internal Error: broken"); }), L"Internal Error: broken");
  EXPECT_NO_THROW(InternalCheck(true, L"never"));
  EXPECT_EQ(RaisedMessage<Exception>([] { InternalCheckFmt(false, L"Internal Error: %d of %s", {3, L"x"}); }),
            L"Internal Error: 3 of x");
  int something = 0;
  EXPECT_NO_THROW(CheckAssigned(&something, L"Something"));
  EXPECT_EQ(RaisedMessage<EVemInternalError>([] { CheckAssigned(nullptr, L"GarbageCollectedFileList"); }),
            L"Internal Error: GarbageCollectedFileList not assigned.");

  const std::wstring assertion = RaisedMessage<EAssertionFailed>([] { Assert(false); });
  // The line number varies with this file, so only the prefix is checked. It shows that Assert
  // reports this file's name.
  EXPECT_EQ(assertion.rfind(L"Assertion failure (ChecksTest.cpp, line ", 0), 0u) << assertion;
}

TEST(Checks, ExceptionClassesNameThemselves) {
  EXPECT_EQ(EVemInternalError(L"").ClassName(), L"EVemInternalError");
  EXPECT_EQ(EVemUserError(L"").ClassName(), L"EVemUserError");
  EXPECT_EQ(EAbort().ClassName(), L"EAbort");

  // EOSError puts the code and a CRLF in front of the text and keeps the code apart in ErrorCode.
  const EOSError os(5, L"Access is denied.");
  EXPECT_EQ(os.Message(), L"System Error.  Code: 5.\r\nAccess is denied.");
  EXPECT_EQ(os.ErrorCode(), 5u);

  const EExtraInfoException extra(L"Could not open the file.", L"  Open (\"C:\\a.txt\")");
  const std::exception& any = extra;
  // The extra information is found through a plain std::exception reference; for an exception
  // without it, the lookup gives null.
  ASSERT_NE(QueryExtraErrorInfo(any), nullptr);
  EXPECT_EQ(QueryExtraErrorInfo(any)->GetExtraErrorInfo(), L"  Open (\"C:\\a.txt\")");
  EXPECT_EQ(QueryExtraErrorInfo(os), nullptr);

  // what() carries the message as UTF-8 for code outside the system.
  EXPECT_STREQ(Exception(L"Gr\u00FC\u00DFe").what(), "Gr\xC3\xBC\xC3\x9F" "e");
}

TEST(Checks, InnerExceptionIsKept) {
  try {
    try {
      throw EVemGeneralError(L"inner");
    } catch (...) {
      // current_exception, called inside the handler, captures the inner error so the outer one
      // can carry it.
      throw Exception(L"outer", std::current_exception());
    }
  } catch (const Exception& outer) {
    ASSERT_TRUE(outer.InnerException());
    EXPECT_EQ(RaisedMessage<EVemGeneralError>([&] { std::rethrow_exception(outer.InnerException()); }), L"inner");
  }
}

// Each check raises when the shared value has changed. Before raising, it puts the value back, as
// the equality after each raise shows.
TEST(Checks, EmptyParamGuardsRestoreTheSharedValue) {
  const TAutomationError omitted{kVtError, kDispEParamNotFound};
  EXPECT_EQ(EmptyParam(), omitted);
  EXPECT_NO_THROW(CheckEmptyParamBefore());
  // Changing only the code is enough to make the value invalid.
  EmptyParam().Code = 0;
  EXPECT_EQ(RaisedMessage<Exception>([] { CheckEmptyParamBefore(); }), L"Internal Error: EmptyParam is invalid.");
  EXPECT_EQ(EmptyParam(), omitted);
  EmptyParam().VType = 0;
  EXPECT_EQ(RaisedMessage<Exception>([] { CheckEmptyParamAfter(); }), L"Internal Error: EmptyParam is no longer valid.");
  EXPECT_EQ(EmptyParam(), omitted);
  EXPECT_NO_THROW(CheckEmptyParamAfter());
}

}  // namespace
}  // namespace ostrevin
