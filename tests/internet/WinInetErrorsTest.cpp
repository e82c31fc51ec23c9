// WinInetErrorsTest.cpp - messages and report texts of WinInet errors and HTTP statuses.
#include "internet/WinInetErrors.h"

#include <gtest/gtest.h>

#include <string>

#include "core/Format.h"
#include "fakes/FakePlatform.h"

namespace ostrevin {
namespace {

// Handle that the fake's URL and info maps are keyed by. GiveRequest fills them for this handle
// only, so calls made with handle 0 or 0x99 find nothing there.
constexpr InternetHandle kRequest = 0x4711;
// Differs from kResponseHeaders only in the top bit, so the fake's info map keeps the request's
// and the response's header blocks under separate keys.
constexpr std::uint32_t kRequestHeaders = 22 | 0x80000000;
constexpr std::uint32_t kResponseHeaders = 22;

// Each test gets a fresh FakePlatform. Its Internet part answers the system-text, URL and header
// queries that EWinInetError makes.
class WinInetErrors : public ::testing::Test {
 protected:
  // A request to example.com answered 404, its headers as WinInet gives
  // them: CR LF after every line and a blank line at the end.
  void GiveRequest() {
    // ExtraInformationOfARequestWithALog expects this string right after "URL = ".
    platform.Internet.Urls[kRequest] = L"http://example.com/a?b=1";
    // The expected report shows this block with a blank line after it, followed by the next
    // section's rule.
    platform.Internet.Info[{kRequest, kRequestHeaders}] = L"GET /a?b=1 HTTP/1.1\r\nHost: example.com\r\n\r\n";
    platform.Internet.Info[{kRequest, kResponseHeaders}] = L"HTTP/1.1 404 Not Found\r\nX-Test: yes\r\n\r\n";
  }

  FakePlatform platform;
};

// A Texts entry is the fake's system message for the code and becomes Message() verbatim. The
// headline "WinInet Error #12007 (name)", framed in CR LF, then goes into the extra info. A plain
// WinInet error has an empty StatusCode, and QueryExtraErrorInfo hands back the object itself as
// its IExtraErrorInfo.
TEST_F(WinInetErrors, SystemTextIsTheMessageAndTheHeadlineOpensTheExtraInformation) {
  platform.Internet.Texts[12007] = L"The server name or address could not be resolved";
  // Handle 0 and a null log give no URL, header or log sections, so the extra info is the headline
  // alone.
  const EWinInetError e = EWinInetError::Create(12007, 0, nullptr);
  EXPECT_EQ(e.Message(), L"The server name or address could not be resolved");
  EXPECT_EQ(e.GetExtraErrorInfo(), L"\r\nWinInet Error #12007 (ERROR_INTERNET_NAME_NOT_RESOLVED)\r\n");
  EXPECT_EQ(e.StatusCode(), L"");
  EXPECT_EQ(e.ClassName(), L"EWinInetError");
  EXPECT_EQ(QueryExtraErrorInfo(e), static_cast<const IExtraErrorInfo*>(&e));
}

TEST_F(WinInetErrors, ACodeOutsideTheTableHasNoNameInItsHeadline) {
  // With a system text the headline is the detail line; without, the message.
  platform.Internet.Texts[5] = L"Access is denied.";
  // Code 5 has a system text but no table row, so its headline has no parenthesised name:
  // "\r\nWinInet Error #5\r\n".
  const EWinInetError withText = EWinInetError::Create(5, 0, nullptr);
  EXPECT_EQ(withText.Message(), L"Access is denied.");
  EXPECT_EQ(withText.GetExtraErrorInfo(), L"\r\nWinInet Error #5\r\n");

  // These codes have neither a system text nor a table row: 0, a negative value, the gaps 12006,
  // 12035 and 12051, and 12176 just past the last row. For each, the headline moves into Message()
  // and the extra info shrinks to "\r\n\r\n".
  for (std::int32_t code : {12006, 12035, 12051, 0, -2147467259, 12176}) {
    const EWinInetError e = EWinInetError::Create(code, 0, nullptr);
    EXPECT_EQ(e.Message(), Format(L"WinInet Error #%d", {code}));
    EXPECT_EQ(e.GetExtraErrorInfo(), L"\r\n\r\n") << code;
  }
}

// No Texts entries are set here, so each row's FallbackText becomes the message and the headline
// with the row's name stays in the extra info. For 12007 this gives the table's sentence, not the
// system text used in the first test.
TEST_F(WinInetErrors, WithoutASystemTextTheFallbackTextIsTheMessage) {
  // One row per code: the table name expected in the headline and the fallback sentence expected
  // as the message.
  const struct {
    std::int32_t Code;
    const wchar_t* Name;
    const wchar_t* Message;
  } cases[] = {
      {12002, L"ERROR_INTERNET_TIMEOUT", L"The request has timed out."},
      {12007, L"ERROR_INTERNET_NAME_NOT_RESOLVED", L"The server name could not be resolved."},
      {12014, L"ERROR_INTERNET_INCORRECT_PASSWORD",
       L"The request to connect and log on to an FTP server could not be completed because the supplied password is "
       L"incorrect."},
      {12029, L"ERROR_INTERNET_CANNOT_CONNECT", L"The attempt to connect to the server failed."},
      {12030, L"ERROR_INTERNET_CONNECTION_ABORTED", L"The connection with the server has been terminated."},
      {12031, L"ERROR_INTERNET_CONNECTION_RESET", L"The connection with the server has been reset."},
      {12032, L"ERROR_INTERNET_FORCE_RETRY", L"The function needs to redo the request."},
      {12037, L"ERROR_INTERNET_SEC_CERT_DATE_INVALID",
       L"SSL certificate date that was received from the server is bad. The certificate is expired."},
      {12039, L"ERROR_INTERNET_HTTP_TO_HTTPS_ON_REDIR",
       L"The application is moving from a non-SSL to an SSL connection because of a redirect."},
      {12043, L"ERROR_INTERNET_POST_IS_NON_SECURE", L"The application is posting data to a server that is not secure."},
      {12045, L"ERROR_INTERNET_INVALID_CA",
       L"The function is unfamiliar with the Certificate Authority that generated the server's certificate."},
      {12152, L"ERROR_HTTP_INVALID_SERVER_RESPONSE", L"The server response could not be parsed."},
  };
  for (const auto& c : cases) {
    const EWinInetError e = EWinInetError::Create(c.Code, 0, nullptr);
    EXPECT_EQ(e.Message(), c.Message);
    EXPECT_EQ(e.GetExtraErrorInfo(), Format(L"\r\nWinInet Error #%d (%s)\r\n", {c.Code, c.Name}));
  }
  // The two rows without a fallback text: the headline is all there is.
  for (auto [code, name] : {std::pair{12056, L"ERROR_INTERNET_SEC_CERT_NO_REV"},
                            std::pair{12057, L"ERROR_INTERNET_SEC_CERT_REV_FAILED"}}) {
    // An empty fallback makes these rows behave like codes outside the table: the headline, here
    // with its name, becomes Message().
    const EWinInetError e = EWinInetError::Create(code, 0, nullptr);
    EXPECT_EQ(e.Message(), Format(L"WinInet Error #%d (%s)", {code, name}));
    EXPECT_EQ(e.GetExtraErrorInfo(), L"\r\n\r\n");
  }
}

// The table holds 80 rows from 12001 to 12175 in strictly rising order, so no code appears twice.
// Each row's name starts with "ERROR_", and FindWinInetError finds every row.
TEST_F(WinInetErrors, TheErrorTableIsOrderedAndEveryOtherRowHasAFallbackSentence) {
  const auto table = WinInetErrorTable();
  ASSERT_EQ(table.size(), 80u);
  EXPECT_EQ(table.front().Code, 12001);
  EXPECT_EQ(table.back().Code, 12175);
  for (std::size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].Code, table[i].Code) << table[i].Code;
  for (const TWinInetErrorRow& row : table) {
    // Comparing addresses checks that FindWinInetError points into the table at exactly this row.
    EXPECT_EQ(FindWinInetError(row.Code), &row);
    EXPECT_EQ(std::wstring_view(row.Name).substr(0, 6), L"ERROR_") << row.Code;
    const std::wstring_view text = row.FallbackText;
    // 12056 and 12057 are the only rows allowed an empty fallback. Every other row must carry a
    // sentence ending in a full stop.
    if (row.Code == 12056 || row.Code == 12057) {
      EXPECT_EQ(text, L"");
    } else {
      ASSERT_FALSE(text.empty()) << row.Code;
      EXPECT_EQ(text.back(), L'.') << row.Code;
    }
  }
  // The gaps, and the rows beside them.
  for (std::int32_t code : {12000, 12006, 12035, 12051, 12149, 12176}) EXPECT_EQ(FindWinInetError(code), nullptr);
  // Each code sits beside one of the gaps checked above or near the table's end, so a lookup that
  // is off by one at a boundary fails here.
  const std::pair<std::int32_t, const wchar_t*> edges[] = {
      {12005, L"ERROR_INTERNET_INVALID_URL"},
      {12034, L"ERROR_INTERNET_NEED_UI"},
      {12036, L"ERROR_INTERNET_HANDLE_EXISTS"},
      {12050, L"ERROR_INTERNET_RETRY_DIALOG"},
      {12052, L"ERROR_INTERNET_HTTPS_HTTP_SUBMIT_REDIR"},
      {12150, L"ERROR_HTTP_HEADER_NOT_FOUND"},
      {12174, L"ERROR_INTERNET_LOGIN_FAILURE_DISPLAY_ENTITY_BODY"},
  };
  for (auto [code, name] : edges) {
    ASSERT_NE(FindWinInetError(code), nullptr) << code;
    EXPECT_EQ(std::wstring(FindWinInetError(code)->Name), name);
  }
}

// Expected layout: the headline, a blank line and "URL = ...". Then come the Request Headers,
// Response Headers and Log sections, each title framed by two dash rules. Every log line ends in
// CR LF, and one more CR LF closes the text.
TEST_F(WinInetErrors, ExtraInformationOfARequestWithALog) {
  GiveRequest();
  TVemStringList log{L"Connecting to example.com", L"Sent 0 bytes"};
  // 12002 has a table row, so the headline carries ERROR_INTERNET_TIMEOUT, and the nonzero handle
  // plus the log add all three sections.
  const EWinInetError e = EWinInetError::Create(12002, kRequest, &log);
  const std::wstring rule = L"-----------------------------------------";
  EXPECT_EQ(e.GetExtraErrorInfo(),
            L"\r\nWinInet Error #12002 (ERROR_INTERNET_TIMEOUT)\r\n"
            L"\r\nURL = http://example.com/a?b=1\r\n"
            L"\r\n" + rule + L"\r\n Request Headers \r\n" + rule + L"\r\n"
            L"GET /a?b=1 HTTP/1.1\r\nHost: example.com\r\n"
            L"\r\n" + rule + L"\r\n Response Headers \r\n" + rule + L"\r\n"
            L"HTTP/1.1 404 Not Found\r\nX-Test: yes\r\n"
            L"\r\n" + rule + L"\r\n Log \r\n" + rule + L"\r\n"
            L"Connecting to example.com\r\nSent 0 bytes\r\n\r\n");
}

// The two kinds of section hang on separate inputs: a nonzero handle brings the URL and headers,
// and a non-null log pointer brings the Log section.
TEST_F(WinInetErrors, RequestAndLogSectionsAppearEachOnItsOwn) {
  GiveRequest();
  const std::wstring requestOnly = EWinInetError::Create(12002, kRequest, nullptr).GetExtraErrorInfo();
  EXPECT_NE(requestOnly.find(L"\r\nURL = http://example.com/a?b=1\r\n"), std::wstring::npos);
  EXPECT_NE(requestOnly.find(L" Response Headers "), std::wstring::npos);
  // With no log pointer there is no Log section, even though the request is known.
  EXPECT_EQ(requestOnly.find(L" Log "), std::wstring::npos);

  // A request WinInet knows nothing of still gets its (empty) sections.
  const std::wstring unknownRequest = EWinInetError::Create(12002, 0x99, nullptr).GetExtraErrorInfo();
  // The fake has nothing stored for handle 0x99, yet the URL line is still written, with nothing
  // after "= ".
  EXPECT_NE(unknownRequest.find(L"\r\nURL = \r\n"), std::wstring::npos);

  // A log that is empty but not null still gets its titled section, closed by a single CR LF.
  // Handle 0 leaves out the URL and headers.
  TVemStringList empty;
  EXPECT_EQ(EWinInetError::Create(12002, 0, &empty).GetExtraErrorInfo(),
            L"\r\nWinInet Error #12002 (ERROR_INTERNET_TIMEOUT)\r\n"
            L"\r\n-----------------------------------------\r\n Log \r\n-----------------------------------------\r\n"
            L"\r\n");
}

// CreateStatus takes the code and text as strings. Message() is the status table's sentence when
// the code parses to an entry, otherwise the server's text, otherwise "HTTP status code [code]
// returned.". The detail line repeats both strings as "HTTP_Status = code (text)".
TEST_F(WinInetErrors, StatusMessageAndDetail) {
  const std::wstring notFound = L"The server has not found anything matching the requested URL.";
  // Message is a std::wstring so that the shared notFound sentence can fill a row.
  const struct {
    const wchar_t* Code;
    const wchar_t* Text;
    std::wstring Message;
    const wchar_t* Detail;
  } cases[] = {
      {L"404", L"Not Found", notFound, L"HTTP_Status = 404 (Not Found)"},
      {L"200", L"OK", L"The request completed successfully.", L"HTTP_Status = 200 (OK)"},
      {L"307", L"", L"The redirected request keeps the same HTTP verb. HTTP/1.1 behavior.", L"HTTP_Status = 307 ()"},
      {L"449", L"Retry With", L"The request should be retried after doing the appropriate action.",
       L"HTTP_Status = 449 (Retry With)"},
      {L"505", L"x", L"The server does not support, or refuses to support, the HTTP protocol version that was used in "
                     L"the request message.",
       L"HTTP_Status = 505 (x)"},
      // Codes the table does not hold: the server's text, else the code.
      {L"599", L"", L"HTTP status code [599] returned.", L"HTTP_Status = 599 ()"},
      {L"306", L"Switch Proxy", L"Switch Proxy", L"HTTP_Status = 306 (Switch Proxy)"},
      {L"418", L"  ", L"HTTP status code [418] returned.", L"HTTP_Status = 418 (  )"},
      // Not a number: looked up as 0.
      {L"abc", L"Weird", L"Weird", L"HTTP_Status = abc (Weird)"},
      {L"4O4", L"", L"HTTP status code [4O4] returned.", L"HTTP_Status = 4O4 ()"},
      {L"", L"", L"HTTP status code [] returned.", L"HTTP_Status =  ()"},
      {L"0", L"Zero", L"Zero", L"HTTP_Status = 0 (Zero)"},
      // A server's line breaks stay inside the detail line.
      {L"404\r\nURL = http://evil/", L"Not\r\nFound", L"Not  Found",
       L"HTTP_Status = 404  URL = http://evil/ (Not  Found)"},
      {L"599", L"\r\n", L"HTTP status code [599] returned.", L"HTTP_Status = 599 (  )"},
  };
  // Each CR and LF becomes a space in the message and the detail, so "Not\r\nFound" reads "Not
  // Found" and the extra info keeps one detail line. A code with anything after its digits misses
  // the table, and text that is all whitespace counts as no text.
  for (const auto& c : cases) {
    // Handle 0 and no log leave the detail line alone in the extra info. StatusCode returns the
    // code string untouched, line breaks included.
    const EWinInetError e = EWinInetError::CreateStatus(c.Code, c.Text, 0, nullptr);
    EXPECT_EQ(e.Message(), c.Message) << testing::PrintToString(std::wstring(c.Code));
    EXPECT_EQ(e.GetExtraErrorInfo(), L"\r\n" + std::wstring(c.Detail) + L"\r\n");
    EXPECT_EQ(e.StatusCode(), c.Code);
  }
}

// With a request and a log, the status detail line comes first, followed by the same URL, header
// and log sections that a numeric error gets.
TEST_F(WinInetErrors, StatusOfARequestCarriesItsHeaders) {
  GiveRequest();
  TVemStringList log{L"one line"};
  const EWinInetError e = EWinInetError::CreateStatus(L"404", L"Not Found", kRequest, &log);
  const std::wstring extra = e.GetExtraErrorInfo();
  // rfind with position 0 returns 0 only when the extra info starts with this text.
  EXPECT_EQ(extra.rfind(L"\r\nHTTP_Status = 404 (Not Found)\r\n\r\nURL = http://example.com/a?b=1\r\n", 0), 0u);
  EXPECT_NE(extra.find(L"X-Test: yes\r\n"), std::wstring::npos);
  EXPECT_NE(extra.find(L" Log \r\n-----------------------------------------\r\none line\r\n"), std::wstring::npos);
}

}  // namespace
}  // namespace ostrevin
