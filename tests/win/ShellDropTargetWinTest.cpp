// ShellDropTargetWinTest.cpp - the drop target on a real window under OLE, dragged onto by dragsource.exe.
#include "dragdrop/ShellDropTarget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Ports.h"
#include "platform/Win32Adapters.h"
#include "core/ExceptionDisplay.h"
#include "core/Exceptions.h"
#include "platform/OleError.h"
#include "platform/Win32Error.h"
#include "platform/WinApi_win.h"

#include <ole2.h>

namespace ostrevin {
namespace {

// The caption dragsource.exe looks for: DragOnto passes it after --window, so every drag in these
// tests goes to this window.
constexpr const wchar_t* kCaption = L"Ostrevin drop test";
// The pump in RunDragSource kills the tool with exit code 99 once this many milliseconds pass;
// this is far above the 20-second --timeout the tests give the tool.
constexpr DWORD kToolLimitMilliseconds = 60000;

// A visible top-level window with the test caption.
class TTestWindow {
 public:
  // The window class is registered once per process through the static local, and later fixtures
  // reuse it; DefWindowProcW gives the window no behaviour of its own.
  TTestWindow() {
    static const ATOM windowClass = [] {
      WNDCLASSW description{};
      description.lpfnWndProc = DefWindowProcW;
      description.hInstance = GetModuleHandleW(nullptr);
      description.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      description.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
      description.lpszClassName = L"OstrevinDropTestWindow";
      return RegisterClassW(&description);
    }();
    // WS_VISIBLE makes the window show at once, so the tool can find it by caption and drag onto
    // it.
    FWindow = CreateWindowExW(0, MAKEINTATOM(windowClass), kCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 200,
                              480, 320, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // A failed creation raises the last OS error, so the fixture never holds a null window.
    if (FWindow == nullptr) RaiseLastOSError();
    UpdateWindow(FWindow);
    SetForegroundWindow(FWindow);
  }
  // Only the window is destroyed; the class registration stays for the next fixture.
  ~TTestWindow() { DestroyWindow(FWindow); }
  TTestWindow(const TTestWindow&) = delete;
  TTestWindow& operator=(const TTestWindow&) = delete;

  // Converts the HWND to the platform's WindowHandle, which is what TShellDropTarget takes.
  WindowHandle Handle() const { return reinterpret_cast<WindowHandle>(FWindow); }

 private:
  HWND FWindow;
};

// The tool's path as this process sees it: a path of the Linux host (under
// Wine) is on drive Z:.
std::wstring DragSourcePath() {
  // The build supplies this path, with forward slashes on a Linux host. Each slash becomes a
  // backslash, and a rooted path gets Z: in front: "/out/dragsource.exe" becomes
  // "Z:\out\dragsource.exe". A path such as "C:/t/d.exe" only has its slashes turned.
  std::wstring path = OSTREVIN_DRAGSOURCE_PATH;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path.starts_with(L'\\') ? L"Z:" + path : path;
}

// The tool's exit code and its standard output, with trailing line ends removed.
struct ToolRun {
  DWORD ExitCode = 0;
  std::string Output;
};

// Runs dragsource.exe with `arguments`, dispatching this thread's messages
// (OLE's calls into the drop target arrive through them) until it ends.
ToolRun RunDragSource(const std::wstring& arguments) {
  // Handles made from these attributes are inheritable, so the child gets the pipe's write end as
  // its stdout.
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) RaiseLastOSError();
  // The read end is made non-inheritable, so only the write end reaches the child.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  // Quotes around the path keep a path with spaces in one piece; the arguments follow as given.
  std::wstring commandLine = L"\"" + DragSourcePath() + L"\" " + arguments;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &process);
  // The error is read at once, because the CloseHandle calls below could overwrite it before
  // RaiseOSError uses it.
  const DWORD startError = GetLastError();
  // The parent's copy of the write end must go: otherwise the pipe never reports end of file, and
  // the ReadFile loop below would block after the child exits.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    RaiseOSError(startError);
  }
  // Only the process handle is needed, to wait for the process and read its exit code.
  CloseHandle(process.hThread);

  // The deadline wraps like GetTickCount. The signed difference at the check stays correct across
  // the wrap: with limit 0x100 and tick 0xFFFFFF00, tick - limit is 0xFFFFFE00, which is -512 as
  // LONG, so the time is not yet up.
  const DWORD limit = GetTickCount() + kToolLimitMilliseconds;
  for (;;) {
    // This waits up to 100 ms for either the process to end or input to arrive. Any result other
    // than the process ending, whether a message or a timeout, falls through to the pump and the
    // deadline check.
    const DWORD wait = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 100, QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0) break;
    MSG message;
    // This drains every queued message of the thread on each round, not just one, so OLE's drag
    // calls are not held up behind other messages.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    if (static_cast<LONG>(GetTickCount() - limit) >= 0) {
      // Exit code 99 marks a killed tool. The wait makes sure the process has ended before
      // GetExitCodeProcess reads its code.
      TerminateProcess(process.hProcess, 99);
      WaitForSingleObject(process.hProcess, INFINITE);
      break;
    }
  }
  ToolRun run;
  GetExitCodeProcess(process.hProcess, &run.ExitCode);
  CloseHandle(process.hProcess);

  // Output is read only after the child has ended. The loop stops when ReadFile fails on the
  // closed pipe or returns zero bytes.
  char buffer[512];
  DWORD count = 0;
  while (ReadFile(readEnd, buffer, sizeof(buffer), &count, nullptr) && count > 0) run.Output.append(buffer, count);
  CloseHandle(readEnd);
  while (!run.Output.empty() && (run.Output.back() == '\n' || run.Output.back() == '\r')) run.Output.pop_back();
  return run;
}

// Writes each call into the log ("DragEnter(1)", effect as given); a run of
// DragOver calls is written once.
class TRecordingHandler : public TShellDropHandler {
 public:
  // The log belongs to the fixture. The handler keeps only a reference, so the fixture's Log must
  // outlive it.
  explicit TRecordingHandler(std::vector<std::wstring>& log) : FLog(log) {}

  // The effect is logged as it came in. Returning false, when the RenPrivateSourceFolder format is
  // absent, refuses the drag: the OtherData test then sees no DragOver or Drop.
  bool DragEnter(DataObject& dataObject, std::uint32_t, std::uint32_t& effect) override {
    Record(L"DragEnter(" + std::to_wstring(effect) + L")");
    // The throw comes after Record, so the log still shows the DragEnter; the exception test
    // expects exactly this class and text in Shown.
    if (RaiseInDragEnter) throw EVemGeneralError(L"Outlook is not running");
    return HasRenPrivateSourceFolder(dataObject);
  }
  void DragOver(std::uint32_t, std::uint32_t& effect) override {
    Record(L"DragOver(" + std::to_wstring(effect) + L")");
  }
  void DragLeave() override { Record(L"DragLeave"); }
  void Drop(DataObject& dataObject, std::uint32_t, std::uint32_t& effect) override {
    // The data object is still readable during the drop.
    Record(L"Drop(" + std::to_wstring(effect) + (HasRenPrivateSourceFolder(dataObject) ? L", Outlook)" : L")"));
    // Sleeping inside Drop holds the drop call open, which is what makes the tool with --timeout 1
    // report result=timeout.
    if (DropMilliseconds > 0) Sleep(DropMilliseconds);
  }

  bool RaiseInDragEnter = false;
  DWORD DropMilliseconds = 0;  // how long Drop keeps the drag source waiting

 private:
  void Record(const std::wstring& entry) {
    // Only consecutive repeats are collapsed: DragOver(1) five times logs once, and repeated
    // DragEnter(1) calls also log once, as the exception test relies on.
    if (FLog.empty() || FLog.back() != entry) FLog.push_back(entry);
  }
  std::vector<std::wstring>& FLog;
};

class ShellDropTargetWin : public ::testing::Test {
 protected:
  void SetUp() override {
    // Initialization comes before registration. The raw Handler pointer is taken before ownership
    // moves to RegisterDropHandler, so tests can still set its switches.
    InitializeVemFxShellDragDrop();
    auto handler = std::make_unique<TRecordingHandler>(Log);
    Handler = handler.get();
    RegisterDropHandler(std::move(handler));
    // The lambda captures this, so TearDown must put back the previous routine before the fixture
    // is destroyed.
    FPreviousRoutine = SetShowExceptionRoutine(
        [this](const std::exception& e) { Shown.push_back(ExceptionClassName(e) + L": " + ExceptionMessage(e)); });
  }
  void TearDown() override {
    FinalizeVemFxShellDragDrop();
    SetShowExceptionRoutine(FPreviousRoutine);
  }

  static std::wstring DragOnto(const std::wstring& options) {
    // With options "--leave" this gives: --window "Ostrevin drop test" --timeout 20 --leave.
    return L"--window \"" + std::wstring(kCaption) + L"\" --timeout 20 " + options;
  }

  // Member order matters. The adapter is built before the port that makes it current, and the
  // window after both. Destruction runs in reverse, so the window goes first and the adapter last.
  const std::unique_ptr<DragDrop> dragDrop = MakeWin32DragDrop();
  const ScopedPort<DragDrop> dragDropPort{*dragDrop};
  TTestWindow window;
  TRecordingHandler* Handler = nullptr;
  std::vector<std::wstring> Log;
  std::vector<std::wstring> Shown;

 private:
  ShowExceptionRoutine FPreviousRoutine;
};

TEST_F(ShellDropTargetWin, DragFromOutlookIsTakenAndDropped) {
  TShellDropTarget target(window.Handle());
  // The tool offers three formats. The handler's DragEnter accepts because one of them is
  // RenPrivateSourceFolder, and Drop reads it again, which logs ", Outlook".
  const ToolRun run = RunDragSource(DragOnto(L"--format CF_TEXT --format RenPrivateSourceFolder --format CF_HDROP"));
  EXPECT_EQ(run.ExitCode, 0u);
  EXPECT_EQ(run.Output, "effect=1 feedback=1 dropped=yes result=drop");
  EXPECT_EQ(Log, (std::vector<std::wstring>{L"DragEnter(1)", L"DragOver(1)", L"Drop(1, Outlook)"}));
  // After a completed drop no handler is left active.
  EXPECT_EQ(ActiveDropHandler(), nullptr);
  EXPECT_TRUE(Shown.empty());
}

TEST_F(ShellDropTargetWin, OtherDataIsRefusedAndNeverDropped) {
  TShellDropTarget target(window.Handle());
  // Neither format is RenPrivateSourceFolder, so DragEnter returns false: the tool sees effect 0
  // and nothing after DragEnter reaches the handler.
  const ToolRun run = RunDragSource(DragOnto(L"--format FileGroupDescriptorW --format CF_UNICODETEXT"));
  EXPECT_EQ(run.ExitCode, 0u);
  EXPECT_EQ(run.Output, "effect=0 feedback=0 dropped=no result=drop");
  EXPECT_EQ(Log, std::vector<std::wstring>{L"DragEnter(1)"});
}

TEST_F(ShellDropTargetWin, LeavingTheWindowEndsTheDragWithoutDrop) {
  TShellDropTarget target(window.Handle());
  // --leave makes the tool move off the window, so the drag ends in DragLeave and the tool reports
  // result=cancel.
  const ToolRun run = RunDragSource(DragOnto(L"--format RenPrivateSourceFolder --leave"));
  EXPECT_EQ(run.ExitCode, 0u);
  EXPECT_EQ(run.Output, "effect=0 feedback=0 dropped=no result=cancel");
  EXPECT_EQ(Log, (std::vector<std::wstring>{L"DragEnter(1)", L"DragOver(1)", L"DragLeave"}));
  EXPECT_EQ(ActiveDropHandler(), nullptr);
}

TEST_F(ShellDropTargetWin, ExceptionInAHandlerIsShownAndTheDragRefused) {
  TShellDropTarget target(window.Handle());
  // The switch is set on the registered handler through the pointer kept in SetUp.
  Handler->RaiseInDragEnter = true;
  const ToolRun run = RunDragSource(DragOnto(L"--format RenPrivateSourceFolder"));
  EXPECT_EQ(run.ExitCode, 0u);
  EXPECT_EQ(run.Output, "effect=0 feedback=0 dropped=no result=drop");
  // Wine asks a target whose DragEnter failed again at every move; each
  // failure is shown, and nothing else reaches the handler.
  ASSERT_FALSE(Shown.empty());
  // Every entry in Shown must be the handler's exception, formatted as class name, a colon and the
  // message.
  for (const std::wstring& shown : Shown) EXPECT_EQ(shown, L"EVemGeneralError: Outlook is not running");
  EXPECT_EQ(Log, std::vector<std::wstring>{L"DragEnter(1)"});
  EXPECT_EQ(ActiveDropHandler(), nullptr);
}

TEST_F(ShellDropTargetWin, DragSourceGivesUpOnADropThatDoesNotReturn) {
  TShellDropTarget target(window.Handle());
  // Drop sleeps 4000 ms while the tool is given only 1 second, so the tool gives up before Drop
  // returns.
  Handler->DropMilliseconds = 4000;
  const ToolRun run = RunDragSource(L"--window \"" + std::wstring(kCaption) +
                                    L"\" --timeout 1 --format RenPrivateSourceFolder");
  // Exit code 3 and feedback=-1 are how the tool reports giving up; the handler still logged the
  // Drop.
  EXPECT_EQ(run.ExitCode, 3u);
  EXPECT_EQ(run.Output, "effect=0 feedback=-1 dropped=no result=timeout");
  ASSERT_FALSE(Log.empty());
  EXPECT_EQ(Log.back(), L"Drop(1, Outlook)");
}

TEST_F(ShellDropTargetWin, RevokedWindowRefusesDrags) {
  { TShellDropTarget target(window.Handle()); }
  const ToolRun run = RunDragSource(DragOnto(L"--format RenPrivateSourceFolder"));
  EXPECT_EQ(run.ExitCode, 0u);
  EXPECT_EQ(run.Output, "effect=0 feedback=0 dropped=no result=drop");
  EXPECT_TRUE(Log.empty());
}

TEST_F(ShellDropTargetWin, RegistrationErrorsRaiseTheOleError) {
  // DRAGDROP_E_ALREADYREGISTERED while registered; after the revoke the
  // window registers again.
  {
    TShellDropTarget target(window.Handle());
    try {
      // Registering a second target on a window that still has one must throw instead of replacing
      // the first.
      TShellDropTarget second(window.Handle());
      ADD_FAILURE() << "registered twice";
    } catch (const EOleSysError& e) {
      EXPECT_EQ(static_cast<std::uint32_t>(e.ErrorCode()), 0x80040101u);
    }
  }
  // The target is built and destroyed within this statement; it succeeds only because the first
  // registration ended with its scope.
  EXPECT_NO_THROW(TShellDropTarget again(window.Handle()));

  // A window created and destroyed at once leaves a handle that no longer names a window.
  HWND destroyed = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(destroyed);
  try {
    TShellDropTarget gone(reinterpret_cast<WindowHandle>(destroyed));
    ADD_FAILURE() << "registered a destroyed window";
  } catch (const EOleSysError& e) {
    EXPECT_EQ(static_cast<std::uint32_t>(e.ErrorCode()), 0x80040102u);  // DRAGDROP_E_INVALIDHWND
  }
}

TEST_F(ShellDropTargetWin, MissingWindowEndsTheToolWithCodeTwo) {
  // No window has this caption, so no target is needed; the tool ends with code 2 and prints
  // nothing.
  const ToolRun run = RunDragSource(L"--window \"No such window\" --timeout 1");
  EXPECT_EQ(run.ExitCode, 2u);
  EXPECT_EQ(run.Output, "");
}

TEST(DragDropWin, RegisteredFormatNamesThroughThePlatform) {
  const std::unique_ptr<DragDrop> dragDrop = MakeWin32DragDrop();
  const ScopedPort<DragDrop> dragDropPort{*dragDrop};
  // A registered name with non-ASCII characters checks that the name comes back through the
  // wide-character API unchanged.
  const UINT registered = RegisterClipboardFormatW(L"Ostrevin Test Format \u00E4\u4E2D");
  ASSERT_NE(registered, 0u);
  EXPECT_EQ(ClipboardFormatName(static_cast<std::uint16_t>(registered)), L"Ostrevin Test Format \u00E4\u4E2D");
  // The platform's look-up gives nothing for format 1, while ClipboardFormatName still returns
  // CF_TEXT for it below.
  EXPECT_EQ(Current<DragDrop>().RegisteredClipboardFormatName(1), L"");
  EXPECT_EQ(ClipboardFormatName(1), L"CF_TEXT");
  // ClipboardFormatName gives no name for 17.
  EXPECT_EQ(ClipboardFormatName(17), L"");

  // Names up to the buffer's 254 characters come back whole.
  const std::wstring longest(254, L'n');
  // 254 characters is the stated buffer limit, so the name just fits.
  const UINT longFormat = RegisterClipboardFormatW(longest.c_str());
  ASSERT_NE(longFormat, 0u);
  EXPECT_EQ(ClipboardFormatName(static_cast<std::uint16_t>(longFormat)), longest);
}

TEST(OleError, CarriesTheResultAndTheSystemText) {
  try {
    RaiseOleError(E_NOINTERFACE);
  } catch (const EOleSysError& e) {
    EXPECT_EQ(e.ErrorCode(), static_cast<std::int32_t>(E_NOINTERFACE));
    // The system's text where it has one (Windows does, Wine does not).
    const std::wstring text = SysErrorMessage(static_cast<std::uint32_t>(E_NOINTERFACE));
    // Under Wine the system has no text, so the expected message falls back to "OLE error" and the
    // code in eight uppercase hex digits.
    EXPECT_EQ(e.Message(), text.empty() ? L"OLE error 80004002" : text);
    EXPECT_EQ(e.ClassName(), L"EOleSysError");
  }
  // A code the system has no text for.
  EXPECT_EQ(EOleSysError(static_cast<std::int32_t>(0x8004DEADu), L"").Message(), L"OLE error 8004DEAD");
  // S_FALSE is a success code, so OleCheck passes it; E_FAIL is a failure code and raises.
  EXPECT_NO_THROW(OleCheck(S_FALSE));
  EXPECT_THROW(OleCheck(E_FAIL), EOleSysError);
}

}  // namespace
}  // namespace ostrevin
