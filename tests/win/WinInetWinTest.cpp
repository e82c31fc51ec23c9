// WinInetWinTest.cpp - the WinInet adapter and the WinInet errors against Wine's wininet, with a local HTTP server.
//
// The program has no transport: the requests here are the test's own,
// sent to a server of the test process on 127.0.0.1 that answers every
// request "404 Not Found" with a header of ours.
#include "platform/WinApi_win.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "core/Exceptions.h"
#include "core/TextEncoding.h"
#include "internet/WinInetErrors.h"
#include "internet/WinInetUtils.h"
#include "platform/Ports.h"
#include "platform/Win32Platform.h"
#include "platform/WinHandles_win.h"
#include "platform/WinInet.h"

namespace ostrevin {
namespace {

struct SocketTraits {
  using Handle = SOCKET;
  static Handle Invalid() noexcept { return INVALID_SOCKET; }
  static void Close(Handle s) noexcept { closesocket(s); }
};
using UniqueSocket = UniqueHandle<SocketTraits>;

struct InternetTraits {
  using Handle = HINTERNET;
  static Handle Invalid() noexcept { return nullptr; }
  static void Close(Handle h) noexcept { InternetCloseHandle(h); }
};
using UniqueInternet = UniqueHandle<InternetTraits>;

constexpr const char* kResponse =
    "HTTP/1.1 404 Not Found\r\n"
    "X-Ostrevin-Test: yes\r\n"
    "Content-Length: 0\r\n"
    "Connection: close\r\n"
    "\r\n";

// Winsock for the lifetime of the object.
class WinsockSession {
 public:
  WinsockSession() {
    WSADATA data;
    FStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockSession() {
    if (FStarted) WSACleanup();
  }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  bool Started() const { return FStarted; }

 private:
  bool FStarted = false;
};

// A listening socket on 127.0.0.1 at a port the system chooses.
UniqueSocket ListenOnLoopback(unsigned short& port) {
  UniqueSocket listener(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!listener) return listener;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int length = sizeof address;
  if (bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener.Get(), SOMAXCONN) != 0 ||
      getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return UniqueSocket();
  port = ntohs(address.sin_port);
  return listener;
}

// Answers every request on 127.0.0.1:Port() with kResponse, on a thread of
// its own. The destructor stops the thread, joins it and closes the socket,
// however the test ends.
class LocalHttpServer {
 public:
  LocalHttpServer() : FListener(ListenOnLoopback(FPort)) {
    if (FListener) FThread = std::thread([this] { Serve(); });
  }
  ~LocalHttpServer() {
    FStop = true;
    if (FThread.joinable()) FThread.join();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool Listening() const { return static_cast<bool>(FListener); }
  unsigned short Port() const { return FPort; }
  int Answered() const { return FAnswered; }

 private:
  void Serve() {
    while (!FStop) {
      // Waits a little at a time, so that the destructor's stop is seen.
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(FListener.Get(), &readable);
      timeval wait{0, 100 * 1000};
      if (select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
      UniqueSocket client(accept(FListener.Get(), nullptr, nullptr));
      if (!client) continue;
      Answer(client.Get());
    }
  }

  // Reads the request up to its blank line (a silent client is given up
  // after five seconds), then answers and closes.
  void Answer(SOCKET client) {
    const DWORD timeoutMs = 5000;
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof timeoutMs);
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      const int received = recv(client, buffer, sizeof buffer, 0);
      if (received <= 0) return;
      request.append(buffer, static_cast<std::size_t>(received));
    }
    // Counted before the answer, which the client waits for.
    ++FAnswered;
    send(client, kResponse, static_cast<int>(std::char_traits<char>::length(kResponse)), 0);
    shutdown(client, SD_SEND);
  }

  unsigned short FPort = 0;
  UniqueSocket FListener;
  std::atomic<bool> FStop{false};
  std::atomic<int> FAnswered{0};
  std::thread FThread;
};

class WinInetWin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(winsock.Started());
    session = UniqueInternet(InternetOpenW(L"Ostrevin tests", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
    ASSERT_TRUE(session);
  }

  // GET Path from 127.0.0.1:Port, sent; its send's error code (0: sent).
  DWORD Send(unsigned short port, const wchar_t* path) {
    connection = UniqueInternet(
        InternetConnectW(session.Get(), L"127.0.0.1", port, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
    if (!connection) return GetLastError();
    request = UniqueInternet(HttpOpenRequestW(connection.Get(), L"GET", path, nullptr, nullptr, nullptr,
                                              INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                                                  INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI,
                                              0));
    if (!request) return GetLastError();
    return HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0) ? 0 : GetLastError();
  }

  InternetHandle Request() const { return reinterpret_cast<InternetHandle>(request.Get()); }

  Win32Platform platform;
  WinsockSession winsock;
  UniqueInternet session;
  UniqueInternet connection;
  UniqueInternet request;
};

TEST_F(WinInetWin, ProcessTimeOutsAreSet) {
  EXPECT_NO_THROW(TWinInetUtils::SetTimeOutDefaults(0));
  EXPECT_NO_THROW(TWinInetUtils::SetTimeOutDefaults(reinterpret_cast<InternetHandle>(session.Get())));
  EXPECT_NO_THROW(InitializeVemLXFetchUrl());
  FinalizeVemLXFetchUrl();
}

TEST_F(WinInetWin, AnOptionWinInetDoesNotKnowFailsWithItsLastError) {
  WinInet& internet = Current<WinInet>();
  EXPECT_FALSE(internet.SetOption(0, 0x7FFF, 1));
  EXPECT_EQ(internet.LastError(), static_cast<std::uint32_t>(ERROR_INTERNET_INVALID_OPTION));
}

TEST_F(WinInetWin, ErrorTextsComeFromWinInetThenTheSystem) {
  WinInet& internet = Current<WinInet>();
  const std::wstring accessDenied = internet.ErrorText(ERROR_ACCESS_DENIED);
  EXPECT_FALSE(accessDenied.empty());
  EXPECT_EQ(accessDenied.find_first_of(L"\r\n"), std::wstring::npos) << testing::PrintToString(accessDenied);
  EXPECT_NE(accessDenied.back(), L' ');
  EXPECT_EQ(internet.ErrorText(0x3FFFFFF0), L"");
  // WinInet's own codes are in its message table, not the system's.
  const std::wstring cannotConnect = internet.ErrorText(ERROR_INTERNET_CANNOT_CONNECT);
  EXPECT_FALSE(cannotConnect.empty());
  EXPECT_NE(cannotConnect.back(), L'\n');
}

TEST_F(WinInetWin, TheProcessProxyIsSetAndCleared) {
  WinInet& internet = Current<WinInet>();
  EXPECT_TRUE(internet.SetProcessProxy(kInternetOpenTypeProxy, "http=127.0.0.1:3128", "<local>"));
  EXPECT_TRUE(internet.SetProcessProxy(kInternetOpenTypeDirect, "", ""));
}

TEST_F(WinInetWin, AStatusFailureReportsTheRequestAndBothHeaders) {
  LocalHttpServer server;
  ASSERT_TRUE(server.Listening());
  ASSERT_EQ(Send(server.Port(), L"/missing?x=1"), 0u);
  EXPECT_EQ(server.Answered(), 1);

  const std::wstring code = TWinInetUtils::GetHttpQueryInfoString(Request(), kHttpQueryStatusCode);
  const std::wstring text = TWinInetUtils::GetHttpQueryInfoString(Request(), kHttpQueryStatusText);
  EXPECT_EQ(code, L"404");
  EXPECT_EQ(text, L"Not Found");
  // Our server sends no content type.
  EXPECT_EQ(TWinInetUtils::GetHttpQueryInfoString(Request(), HTTP_QUERY_CONTENT_TYPE), L"");

  const EWinInetError e = EWinInetError::CreateStatus(code, text, Request(), nullptr);
  EXPECT_EQ(e.Message(), L"The server has not found anything matching the requested URL.");
  const std::wstring extra = e.GetExtraErrorInfo();
  const std::wstring address = L"http://127.0.0.1:" + std::to_wstring(server.Port()) + L"/missing?x=1";
  EXPECT_EQ(extra.rfind(L"\r\nHTTP_Status = 404 (Not Found)\r\n\r\nURL = " + address + L"\r\n", 0), 0u)
      << WideToUtf8(extra);
  const std::size_t requestHeaders = extra.find(L"\r\n Request Headers \r\n");
  const std::size_t responseHeaders = extra.find(L"\r\n Response Headers \r\n");
  ASSERT_NE(requestHeaders, std::wstring::npos) << WideToUtf8(extra);
  ASSERT_NE(responseHeaders, std::wstring::npos) << WideToUtf8(extra);
  const std::size_t get = extra.find(L"GET /missing?x=1 HTTP/1.1\r\n");
  EXPECT_TRUE(get > requestHeaders && get < responseHeaders) << WideToUtf8(extra);
  const std::size_t ours = extra.find(L"\r\nX-Ostrevin-Test: yes\r\n");
  EXPECT_TRUE(ours != std::wstring::npos && ours > responseHeaders) << WideToUtf8(extra);
  EXPECT_NE(extra.find(L"HTTP/1.1 404 Not Found\r\n"), std::wstring::npos) << WideToUtf8(extra);
  // Both header blocks are trimmed: WinInet's blank line after each is gone.
  EXPECT_EQ(extra.find(L"\r\n\r\n\r\n"), std::wstring::npos) << WideToUtf8(extra);
  EXPECT_NE(extra.substr(extra.size() - 4), L"\r\n\r\n") << WideToUtf8(extra);

  // The same failure through the handling of a completed send.
  try {
    TWinInetUtils::HandleSendError(0, true, Request(), L"127.0.0.1");
    ADD_FAILURE() << "status 404 passed";
  } catch (const EWinInetError& failure) {
    EXPECT_EQ(failure.StatusCode(), L"404");
    EXPECT_EQ(failure.GetExtraErrorInfo(), extra);
  }
}

TEST_F(WinInetWin, ARefusedConnectionIsACannotConnectError) {
  unsigned short port = 0;
  {
    UniqueSocket closed = ListenOnLoopback(port);
    ASSERT_TRUE(closed);
  }
  const DWORD error = Send(port, L"/");
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));

  const EWinInetError e = EWinInetError::Create(static_cast<std::int32_t>(error), Request(), nullptr);
  const std::wstring extra = e.GetExtraErrorInfo();
  EXPECT_EQ(extra.rfind(L"\r\nWinInet Error #12029 (ERROR_INTERNET_CANNOT_CONNECT)\r\n", 0), 0u) << WideToUtf8(extra);
  EXPECT_NE(extra.find(L"URL = http://127.0.0.1:" + std::to_wstring(port) + L"/\r\n"), std::wstring::npos)
      << WideToUtf8(extra);
  EXPECT_EQ(e.Message(), Current<WinInet>().ErrorText(ERROR_INTERNET_CANNOT_CONNECT));
}

}  // namespace
}  // namespace ostrevin
