// WinInetUtilsTest.cpp - the process-wide time-outs, the module's start-up and the handling of a failed send.
#include "internet/WinInetUtils.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "fakes/FakePlatform.h"
#include "internet/WinInetErrors.h"

namespace ostrevin {
namespace {

constexpr InternetHandle kRequest = 0x2A;
// Owner window that the full form of HandleSendError gives the dialog; the short form uses the
// desktop instead.
constexpr WindowHandle kOwner = 0x777;
// Host that an accepted certificate error puts on one of the three accepted-host lists.
constexpr const wchar_t* kHost = L"example.com";

// What `body` raises as E; nothing when it returns or raises something else
// (which then fails the test).
template <class E, class Body>
std::optional<E> RaisedBy(Body body) {
  // The caught exception is copied into the optional before the handler ends. Any other exception
  // type passes through to gtest and fails the test.
  try {
    body();
  } catch (const E& e) {
    return e;
  }
  return std::nullopt;
}

// Copies the list's strings in their stored order, so comparing the result also checks the
// sorting. The list must not be null.
std::vector<std::wstring> Items(const TVemStringList* list) { return {list->begin(), list->end()}; }

class WinInetUtils : public ::testing::Test {
 protected:
  // Every test starts initialised, with the host lists made and the process defaults set. The
  // option log is then cleared so that it shows only the test's own calls.
  void SetUp() override {
    InitializeVemLXFetchUrl();
    net.Options.clear();
  }
  // Several tests finalize on their own, so this second Finalize must cope with lists that are
  // already gone.
  void TearDown() override { FinalizeVemLXFetchUrl(); }

  // Answers for the two status queries made for kRequest once a send has completed.
  void GiveStatus(const std::wstring& code, const std::wstring& text) {
    net.Info[{kRequest, kHttpQueryStatusCode}] = code;
    net.Info[{kRequest, kHttpQueryStatusText}] = text;
  }

  // The general routine, its flags kept in ResendWithCertNameOrDate and Resend.
  std::int32_t HandleWithFlags(std::int32_t code, bool quiet = false, const TVemStringList* log = nullptr) {
    // The handler writes its verdict into the fixture's two flags, which the tests read
    // afterwards.
    return TWinInetUtils::HandleSendError(code, quiet, kRequest, ResendWithCertNameOrDate, Resend, kOwner, kHost, log);
  }

  // True when no certificate error has put a host on any of the three lists.
  bool NoHostAccepted() const {
    return TWinInetUtils::CertDateAcceptedHosts()->Count() == 0 &&
           TWinInetUtils::CertNameAcceptedHosts()->Count() == 0 &&
           TWinInetUtils::CertAuthorityAcceptedHosts()->Count() == 0;
  }

  FakePlatform platform;
  FakeWinInet& net = platform.Internet;
  // Both flags start true, so a case that expects false shows that the handler really cleared
  // them.
  bool ResendWithCertNameOrDate = true;
  bool Resend = true;
};

// The receive time-out is set first and the send time-out second, both on the given handle:
// 3600000 ms (one hour) and 300000 ms (five minutes).
TEST_F(WinInetUtils, TimeOutsAreReceiveThenSendInMilliseconds) {
  TWinInetUtils::SetTimeOutDefaults(0x55);
  ASSERT_EQ(net.Options.size(), 2u);
  EXPECT_EQ(net.Options[0].Handle, 0x55u);
  EXPECT_EQ(net.Options[0].Option, kInternetOptionReceiveTimeout);
  EXPECT_EQ(net.Options[0].Value, 3600000u);
  EXPECT_EQ(net.Options[1].Handle, 0x55u);
  EXPECT_EQ(net.Options[1].Option, kInternetOptionSendTimeout);
  EXPECT_EQ(net.Options[1].Value, 300000u);
}

TEST_F(WinInetUtils, AFailedTimeOutRaisesTheLastErrorAndStops) {
  // The fake keeps only the options it set: after a failed receive time-out
  // the send time-out is not even tried.
  for (std::uint32_t failing : {kInternetOptionReceiveTimeout, kInternetOptionSendTimeout}) {
    net.Options.clear();
    // The fake fails setting the listed options and reports FailureCode as the last error.
    net.FailingOptions = {failing};
    net.FailureCode = 12018;
    const auto e = RaisedBy<EWinInetError>([] { TWinInetUtils::SetTimeOutDefaults(0); });
    ASSERT_TRUE(e.has_value());
    // The error is built from the last error code with no request, so the extra info is only the
    // headline.
    EXPECT_EQ(e->GetExtraErrorInfo(), L"\r\nWinInet Error #12018 (ERROR_INTERNET_INCORRECT_HANDLE_TYPE)\r\n");
    // A failed receive time-out leaves no option recorded; a failed send time-out leaves only the
    // receive one.
    EXPECT_EQ(net.Options.size(), failing == kInternetOptionReceiveTimeout ? 0u : 1u);
  }
}

// Finalize sets the three list pointers to null. Initialize makes the lists again, sorted,
// ignoring duplicates and empty, and sets both time-outs on handle 0, the process-wide defaults.
TEST_F(WinInetUtils, StartUpMakesTheHostListsAndSetsTheProcessDefaults) {
  FinalizeVemLXFetchUrl();
  EXPECT_EQ(TWinInetUtils::CertDateAcceptedHosts(), nullptr);
  InitializeVemLXFetchUrl();
  for (TVemStringList* list : {TWinInetUtils::CertDateAcceptedHosts(), TWinInetUtils::CertNameAcceptedHosts(),
                               TWinInetUtils::CertAuthorityAcceptedHosts()}) {
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->Sorted());
    EXPECT_EQ(list->Duplicates(), TDuplicates::Ignore);
    EXPECT_EQ(list->Count(), 0);
  }
  ASSERT_EQ(net.Options.size(), 2u);
  EXPECT_EQ(net.Options[0].Handle, 0u);
  EXPECT_EQ(net.Options[1].Handle, 0u);

  FinalizeVemLXFetchUrl();
  EXPECT_EQ(TWinInetUtils::CertNameAcceptedHosts(), nullptr);
  EXPECT_EQ(TWinInetUtils::CertAuthorityAcceptedHosts(), nullptr);
}

TEST_F(WinInetUtils, AFailedStartUpRaisesAndLeavesNoLists) {
  FinalizeVemLXFetchUrl();
  net.FailingOptions = {kInternetOptionSendTimeout};
  // After a failed time-out, Initialize raises and leaves all three list pointers null.
  EXPECT_THROW(InitializeVemLXFetchUrl(), EWinInetError);
  EXPECT_EQ(TWinInetUtils::CertDateAcceptedHosts(), nullptr);
  EXPECT_EQ(TWinInetUtils::CertNameAcceptedHosts(), nullptr);
  EXPECT_EQ(TWinInetUtils::CertAuthorityAcceptedHosts(), nullptr);
}

// With quiet set, every code raises at once, certificate errors included. URL and log appear in
// the extra info, both flags are cleared, no dialog opens and no host is accepted.
TEST_F(WinInetUtils, QuietModeRaisesEveryErrorAtOnce) {
  net.Urls[kRequest] = L"https://example.com/";
  TVemStringList log{L"sent"};
  for (std::int32_t code : {12037, 12038, 12045, 12029}) {
    const auto e = RaisedBy<EWinInetError>([&] { HandleWithFlags(code, true, &log); });
    ASSERT_TRUE(e.has_value()) << code;
    // Position 0 means the extra info opens with the headline, and " (" shows that each of these
    // codes has a table row.
    EXPECT_EQ(e->GetExtraErrorInfo().find(L"\r\nWinInet Error #" + std::to_wstring(code) + L" ("), 0u);
    EXPECT_NE(e->GetExtraErrorInfo().find(L"URL = https://example.com/"), std::wstring::npos);
    EXPECT_NE(e->GetExtraErrorInfo().find(L" Log \r\n-----------------------------------------\r\nsent\r\n"),
              std::wstring::npos);
    EXPECT_FALSE(ResendWithCertNameOrDate);
    EXPECT_FALSE(Resend);
  }
  EXPECT_TRUE(net.Dialogs.empty());
  EXPECT_TRUE(NoHostAccepted());
}

TEST_F(WinInetUtils, ErrorsTheDialogCannotSettleRaiseWithoutIt) {
  // These codes raise without a dialog even when quiet is off.
  for (std::int32_t code : {12029, 12002, 12032, 12056, 12152, 5, -1}) {
    const auto e = RaisedBy<EWinInetError>([&] { HandleWithFlags(code); });
    ASSERT_TRUE(e.has_value()) << code;
    // The headline opens the extra information, or is the message when
    // there is no text for the code.
    const std::wstring headline = L"WinInet Error #" + std::to_wstring(code);
    // Codes with a text keep the headline in the extra info. Codes with none, such as 5, -1 and
    // 12056 here, carry it as the message.
    EXPECT_TRUE(e->GetExtraErrorInfo().rfind(L"\r\n" + headline, 0) == 0 || e->Message().rfind(headline, 0) == 0)
        << code;
  }
  EXPECT_TRUE(net.Dialogs.empty());
}

TEST_F(WinInetUtils, TheDialogSettlesSecurityErrorsAndSaysWhatToResend) {
  // The status is a failure throughout: only a send that is not to be
  // repeated reads it, and so raises it.
  GiveStatus(L"503", L"Service Unavailable");
  // Names the host list on which a case expects kHost.
  enum class List { None, Date, Name, Authority };
  const struct {
    std::int32_t Code;
    std::int32_t Answer;
    List Accepted;
    bool ResendWithCertNameOrDate;
    bool Resend;
  } cases[] = {
      {12037, 0, List::Date, true, false},
      {12038, 0, List::Name, true, false},
      {12045, 0, List::Authority, false, true},
      {12057, 0, List::Authority, false, true},
      {12037, 12032, List::Date, true, false},
      {12014, 12032, List::None, false, true},
      {0, 12032, List::None, false, true},
      {12039, 0, List::None, false, false},
      {12043, 0, List::None, false, false},
      {0, 0, List::None, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Code << " answered " << c.Answer);
    // Re-initialising empties the host lists, so each case sees only its own acceptance.
    FinalizeVemLXFetchUrl();
    InitializeVemLXFetchUrl();
    net.Dialogs.clear();
    net.DialogResult = c.Answer;

    // A case that sets either flag returns the dialog's answer. Otherwise the handler reads the
    // status, here 503, and raises it as a status error.
    const bool resends = c.ResendWithCertNameOrDate || c.Resend;
    if (resends) {
      EXPECT_EQ(HandleWithFlags(c.Code), c.Answer);
    } else {
      const auto e = RaisedBy<EWinInetError>([&] { HandleWithFlags(c.Code); });
      ASSERT_TRUE(e.has_value());
      EXPECT_EQ(e->StatusCode(), L"503");
    }
    EXPECT_EQ(ResendWithCertNameOrDate, c.ResendWithCertNameOrDate);
    EXPECT_EQ(Resend, c.Resend);

    ASSERT_EQ(net.Dialogs.size(), 1u);
    EXPECT_EQ(net.Dialogs[0].Parent, kOwner);
    EXPECT_EQ(net.Dialogs[0].Request, kRequest);
    EXPECT_EQ(net.Dialogs[0].ErrorCode, c.Code);
    // Every case passes the dialog the same flag value, whatever the code.
    EXPECT_EQ(net.Dialogs[0].Flags, 7u);

    const std::vector<std::wstring> host{kHost}, none;
    EXPECT_EQ(Items(TWinInetUtils::CertDateAcceptedHosts()), c.Accepted == List::Date ? host : none);
    EXPECT_EQ(Items(TWinInetUtils::CertNameAcceptedHosts()), c.Accepted == List::Name ? host : none);
    EXPECT_EQ(Items(TWinInetUtils::CertAuthorityAcceptedHosts()), c.Accepted == List::Authority ? host : none);
  }
}

// The overload without flags, owner or log parents the dialog on the desktop. It still returns the
// dialog's answer and records accepted hosts.
TEST_F(WinInetUtils, TheShortFormOwnsTheDialogByTheDesktop) {
  GiveStatus(L"200", L"OK");
  net.DialogResult = 0;
  EXPECT_EQ(TWinInetUtils::HandleSendError(12043, false, kRequest, kHost), 0);
  ASSERT_EQ(net.Dialogs.size(), 1u);
  EXPECT_EQ(net.Dialogs[0].Parent, FakeWinInet::kDesktop);

  net.DialogResult = 12032;
  EXPECT_EQ(TWinInetUtils::HandleSendError(12038, false, kRequest, kHost), 12032);
  EXPECT_EQ(Items(TWinInetUtils::CertNameAcceptedHosts()), std::vector<std::wstring>{kHost});
}

TEST_F(WinInetUtils, CancellingTheDialogAbortsSilently) {
  GiveStatus(L"200", L"OK");
  // Answer 1223 makes the handler raise EAbort after the dialog for every code, and no host is
  // accepted.
  net.DialogResult = 1223;
  for (std::int32_t code : {12037, 12045, 0}) {
    try {
      HandleWithFlags(code);
      ADD_FAILURE() << code << " returned";
    } catch (const EAbort&) {
    }
  }
  EXPECT_EQ(net.Dialogs.size(), 3u);
  EXPECT_TRUE(NoHostAccepted());
}

TEST_F(WinInetUtils, AHostAcceptedTwiceIsListedOnce) {
  GiveStatus(L"200", L"OK");
  // The list is sorted and ignores duplicates without regard to case: "B.Example.com" is dropped
  // as a repeat, leaving two names in alphabetical order.
  for (const wchar_t* host : {L"b.example.com", L"a.example.com", L"b.example.com", L"B.Example.com"})
    TWinInetUtils::HandleSendError(12045, false, kRequest, host);
  EXPECT_EQ(Items(TWinInetUtils::CertAuthorityAcceptedHosts()),
            (std::vector<std::wstring>{L"a.example.com", L"b.example.com"}));
}

// Code 0 means the send itself completed, so the status is read instead of showing a dialog. Only
// the exact string "200" returns 0. Another 2xx code, an empty status or "200 " with a trailing
// space raises a status error carrying the URL and the log.
TEST_F(WinInetUtils, AfterACompletedSendOnlyStatus200Passes) {
  net.Urls[kRequest] = L"http://example.com/x";
  GiveStatus(L"200", L"OK");
  EXPECT_EQ(HandleWithFlags(0, true), 0);

  const struct {
    const wchar_t* Code;
    const wchar_t* Text;
    const wchar_t* Message;
  } failures[] = {
      {L"404", L"Not Found", L"The server has not found anything matching the requested URL."},
      {L"201", L"Created", L"The request has been fulfilled and resulted in the creation of a new resource."},
      {L"", L"", L"HTTP status code [] returned."},  // no status line at all
      {L"200 ", L"OK", L"OK"},
  };
  TVemStringList log{L"step 1"};
  for (const auto& f : failures) {
    GiveStatus(f.Code, f.Text);
    const auto e = RaisedBy<EWinInetError>([&] { HandleWithFlags(0, true, &log); });
    ASSERT_TRUE(e.has_value()) << testing::PrintToString(std::wstring(f.Code));
    EXPECT_EQ(e->Message(), f.Message);
    EXPECT_EQ(e->StatusCode(), f.Code);
    const std::wstring extra = e->GetExtraErrorInfo();
    // The status detail line opens the extra info, and the URL section follows it.
    EXPECT_EQ(extra.find(L"\r\nHTTP_Status = " + std::wstring(f.Code) + L" (" + f.Text + L")\r\n\r\nURL = "), 0u);
    EXPECT_NE(extra.find(L"step 1"), std::wstring::npos);
  }
  EXPECT_TRUE(net.Dialogs.empty());
}

TEST_F(WinInetUtils, AcceptingAHostBeforeStartUpIsAnInternalError) {
  FinalizeVemLXFetchUrl();
  // Accepting a host needs the lists; with them freed, the handler raises EVemInternalError rather
  // than a WinInet error.
  EXPECT_THROW(HandleWithFlags(12037), EVemInternalError);
}

}  // namespace
}  // namespace ostrevin
