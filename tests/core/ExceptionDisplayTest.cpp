// ExceptionDisplayTest.cpp - ShowCurrentException and its display routines.
#include "core/ExceptionDisplay.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/Exceptions.h"

namespace ostrevin {
namespace {

// Records what reaches the displays, and puts the previous ones back after.
class ExceptionDisplay : public ::testing::Test {
 protected:
  // One record per call of either display. Plain tells which display received the exception, and
  // IsCurrent is the flag the plain display was given.
  struct Shown {
    std::wstring ClassName;
    std::wstring Message;
    bool Plain;
    bool IsCurrent;
  };

  // Both setters return the display they replace, so the fixture can put them back in TearDown.
  // Passing an empty routine makes every exception fall through to the plain display.
  void SetUp() override {
    FPreviousPlain = SetPlainExceptionDisplay([this](const std::exception& e, bool isCurrent) {
      FShown.push_back({ExceptionClassName(e), ExceptionMessage(e), true, isCurrent});
    });
    FPreviousRoutine = SetShowExceptionRoutine({});
  }
  void TearDown() override {
    SetPlainExceptionDisplay(FPreviousPlain);
    SetShowExceptionRoutine(FPreviousRoutine);
  }
  // The installed routine gets no current-exception flag, so its records always carry false for
  // IsCurrent.
  void InstallRoutine() {
    SetShowExceptionRoutine([this](const std::exception& e) {
      FShown.push_back({ExceptionClassName(e), ExceptionMessage(e), false, false});
    });
  }

  std::vector<Shown> FShown;

 private:
  PlainExceptionDisplay FPreviousPlain;
  ShowExceptionRoutine FPreviousRoutine;
};

TEST_F(ExceptionDisplay, CurrentExceptionGoesToThePlainDisplayWithoutARoutine) {
  try {
    throw EVemGeneralError(L"Could not create C:\\x");
  } catch (...) {
    ShowCurrentException();
  }
  ASSERT_EQ(FShown.size(), 1u);
  EXPECT_EQ(FShown[0].ClassName, L"EVemGeneralError");
  EXPECT_EQ(FShown[0].Message, L"Could not create C:\\x");
  EXPECT_TRUE(FShown[0].Plain);
  EXPECT_TRUE(FShown[0].IsCurrent);

  // An exception passed by pointer, rather than caught, reaches the plain display with IsCurrent
  // false.
  const EVemUserError given(L"given");
  ShowCurrentException(&given);
  ASSERT_EQ(FShown.size(), 2u);
  EXPECT_FALSE(FShown[1].IsCurrent);
}

TEST_F(ExceptionDisplay, InstalledRoutineTakesEveryException) {
  InstallRoutine();
  try {
    throw std::runtime_error("from the library");
  } catch (...) {
    ShowCurrentException();
  }
  try {
    // A thrown value that is no std::exception still reaches the routine, as an exception whose
    // message is "Unknown exception".
    throw 42;
  } catch (...) {
    ShowCurrentException();
  }
  ASSERT_EQ(FShown.size(), 2u);
  EXPECT_EQ(FShown[0].Message, L"from the library");
  EXPECT_FALSE(FShown[0].Plain);
  EXPECT_EQ(FShown[1].Message, L"Unknown exception");
}

TEST_F(ExceptionDisplay, SilentAbortAndNoExceptionShowNothing) {
  InstallRoutine();
  try {
    throw EAbort();
  } catch (...) {
    ShowCurrentException();
  }
  // EAbort shows nothing, whether it is caught or passed in, and a call outside any catch block
  // has nothing to show.
  const EAbort abort;
  ShowCurrentException(&abort);
  ShowCurrentException();  // nothing is being handled
  EXPECT_TRUE(FShown.empty());
}

TEST_F(ExceptionDisplay, FailingRoutineDoesNotEscape) {
  // The throwing routine is called from inside the catch block, and ShowCurrentException must not
  // let what it throws escape.
  SetShowExceptionRoutine([](const std::exception&) { throw std::runtime_error("display broke"); });
  try {
    throw Exception(L"x");
  } catch (...) {
    EXPECT_NO_THROW(ShowCurrentException());
  }
}

}  // namespace
}  // namespace ostrevin
