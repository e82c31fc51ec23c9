// WinInetStatusFuzz.cpp - WinInet errors and HTTP statuses of any code and text, as a server or WinInet gives them.
//
// Input (texts UTF-16 LE, see FuzzSupport.h): flags (1: a request, 2: a
// log), the WinInet error code (4 bytes), the system's text of that code,
// the status code and the status text (each a length byte and its code
// units), then the rest as the request's response headers.
//
// Neither Create nor CreateStatus raises: each builds an EWinInetError with
// a message that is never empty and an extra information that opens with
// CR LF, its one detail line and CR LF. The handling of a completed send
// raises EWinInetError exactly when the status code is not "200".
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/TextUtils.h"
#include "fakes/FakeInternet.h"
#include "internet/WinInetErrors.h"
#include "internet/WinInetUtils.h"
#include "platform/Ports.h"

using namespace ostrevin;

namespace {

constexpr InternetHandle kRequest = 7;

bool HasControlCharacter(const std::wstring& s) {
  for (wchar_t c : s)
    if (c < L' ' || c == L'\x7F') return true;
  return false;
}

// The detail line: the extra information's first line after its leading
// CR LF. Checks that it is followed by CR LF.
std::wstring DetailLine(const std::wstring& extra) {
  FUZZ_CHECK(extra.rfind(L"\r\n", 0) == 0, extra);
  const std::size_t end = extra.find(L"\r\n", 2);
  FUZZ_CHECK(end != std::wstring::npos, extra);
  return extra.substr(2, end - 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  const std::uint8_t flags = in.Byte();
  const std::int32_t errorCode = in.Number<std::int32_t>();
  const std::wstring systemText = in.ShortText();
  const std::wstring statusCode = in.ShortText();
  const std::wstring statusText = in.ShortText();
  const std::wstring headers = in.RestText();

  FakeWinInet internet;
  ScopedPort<WinInet> installed(internet);
  // The port gives system texts trimmed, and header values cut at a NUL.
  internet.Texts[errorCode] = Trim(systemText);
  internet.Info[{kRequest, kHttpQueryStatusCode}] = statusCode.substr(0, statusCode.find(L'\0'));
  internet.Info[{kRequest, kHttpQueryStatusText}] = statusText.substr(0, statusText.find(L'\0'));
  internet.Info[{kRequest, 22}] = headers;
  internet.Urls[kRequest] = headers.substr(0, 40);
  const InternetHandle request = (flags & 1) != 0 ? kRequest : 0;
  TVemStringList log;
  log.SetText(headers);
  const TVemStringList* logOrNone = (flags & 2) != 0 ? &log : nullptr;

  // A WinInet error code.
  const EWinInetError error = EWinInetError::Create(errorCode, request, logOrNone);
  FUZZ_CHECK(!error.Message().empty(), systemText);
  FUZZ_CHECK(error.StatusCode().empty());
  // The headline is the detail line, or the message when there is no text.
  const std::wstring headline = DetailLine(error.GetExtraErrorInfo());
  const std::wstring number = L"WinInet Error #" + std::to_wstring(errorCode);
  FUZZ_CHECK((headline.empty() ? error.Message() : headline).rfind(number, 0) == 0, headline, error.Message());
  if (!Trim(systemText).empty()) FUZZ_CHECK(error.Message() == Trim(systemText), error.Message(), systemText);

  // An HTTP status.
  const EWinInetError status = EWinInetError::CreateStatus(statusCode, statusText, request, logOrNone);
  FUZZ_CHECK(!status.Message().empty(), statusCode, statusText);
  FUZZ_CHECK(!HasControlCharacter(status.Message()), status.Message());
  FUZZ_CHECK(status.StatusCode() == statusCode, status.StatusCode(), statusCode);
  const std::wstring detail = DetailLine(status.GetExtraErrorInfo());
  FUZZ_CHECK(detail.size() == statusCode.size() + statusText.size() + 17, detail, statusCode, statusText);
  FUZZ_CHECK(detail.rfind(L"HTTP_Status = ", 0) == 0 && !HasControlCharacter(detail), detail);
  if (const wchar_t* known = HttpStatusMessage(StrToIntDef(statusCode, 0)))
    FUZZ_CHECK(status.Message() == known, status.Message(), statusCode);

  // A completed send: only "200" passes.
  const std::wstring sentCode = internet.Info[{kRequest, kHttpQueryStatusCode}];
  bool raised = false;
  try {
    TWinInetUtils::HandleSendError(0, true, kRequest, L"example.com");
  } catch (const EWinInetError& e) {
    raised = true;
    FUZZ_CHECK(e.StatusCode() == sentCode, e.StatusCode(), sentCode);
    FUZZ_CHECK(!e.Message().empty(), sentCode);
  }
  FUZZ_CHECK(raised == (sentCode != L"200"), sentCode);
  FUZZ_CHECK(internet.Dialogs.empty());
  return 0;
}
