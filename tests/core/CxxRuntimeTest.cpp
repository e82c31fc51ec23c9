// CxxRuntimeTest.cpp - exception objects found through the runtime's headers, without rethrowing.
#include "core/CxxRuntime.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/Exceptions.h"

namespace ostrevin {
namespace {

// HandledException follows the innermost active handler. A nested catch replaces it, leaving that
// catch brings back the outer one, and outside any handler it is null.
TEST(CxxRuntimeTest, TheHandledExceptionIsTheInnermostCaughtOne) {
  EXPECT_EQ(HandledException(), nullptr);
  try {
    throw EVemGeneralError(L"outer");
  } catch (const EVemGeneralError& outer) {
    EXPECT_EQ(HandledException(), &outer);
    try {
      throw std::runtime_error("inner");
    } catch (const std::runtime_error& inner) {
      EXPECT_EQ(HandledException(), &inner);
    }
    EXPECT_EQ(HandledException(), &outer);
  }
  EXPECT_EQ(HandledException(), nullptr);
}

TEST(CxxRuntimeTest, ObjectsThatAreNoStdExceptionsAreNotFound) {
  try {
    throw 42;
  } catch (int) {
    // A caught int is not a std::exception, so nothing is reported even inside its handler.
    EXPECT_EQ(HandledException(), nullptr);
  }
  // A held non-std object and a null exception_ptr both give null, and the unwind-header lookups
  // pass a null straight through.
  EXPECT_EQ(ExceptionOf(std::make_exception_ptr(42)), nullptr);
  EXPECT_EQ(ExceptionOf(nullptr), nullptr);
  EXPECT_EQ(UnwindHeaderOf(nullptr), nullptr);
  EXPECT_EQ(ThrownException(nullptr), nullptr);
}

TEST(CxxRuntimeTest, AHeldExceptionIsFoundFromItsPointerAndFromItsUnwindHeader) {
  const std::exception_ptr p = std::make_exception_ptr(EVemUserError(L"Please choose a folder."));
  std::exception* held = ExceptionOf(p);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(dynamic_cast<EVemUserError*>(held)->Message(), L"Please choose a folder.");
  // Going from the pointer to its unwind header and back reaches the same object.
  EXPECT_EQ(ThrownException(UnwindHeaderOf(p)), held);
  try {
    std::rethrow_exception(p);
  } catch (const std::exception& caught) {
    // The rethrown object is the very one held in p, and inside this handler HandledException
    // reports it too.
    EXPECT_EQ(&caught, held);
    EXPECT_EQ(HandledException(), held);
  }
}

}  // namespace
}  // namespace ostrevin
