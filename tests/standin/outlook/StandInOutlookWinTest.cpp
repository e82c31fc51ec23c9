// StandInOutlookWinTest.cpp - standin-outlook.exe under Wine, driven with plain IDispatch calls.
//
// The suite writes a mailbox fixture of its own, registers the stand-in
// with it in the test prefix, and lets COM start it for every test (each
// test's last release ends it again). The calls go by name, through
// GetIDsOfNames and Invoke, across processes, as a client of Outlook makes
// them.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/AutomationValues_win.h"
#include "platform/ComPtr_win.h"
#include "platform/OutlookIds_win.h"
#include "platform/WinApi_win.h"

#include <commctrl.h>
#include <ocidl.h>
#include <ole2.h>

namespace ostrevin::standin {
namespace {

constexpr DWORD kExitWaitMilliseconds = 10000;

// Bytes that a text conversion anywhere on the way would change.
const std::string kBinaryContent("\x00\xFF\r\n\x1A" "PK\x03\x04 end", 13);

// Turns a host path such as /a/b.exe into Z:\a\b.exe, the drive under which Wine shows the Linux
// host, widening each byte to one wchar_t on its own.
std::wstring HostPath(const char* path) {
  std::wstring result = L"Z:";
  for (const char* c = path; *c != '\0'; ++c) result += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
  return result;
}

// The folder is shared by every test and every run; GetTempPathW's result already ends in a
// backslash, so the name is appended directly.
std::wstring TempFolder() {
  wchar_t buffer[MAX_PATH];
  GetTempPathW(MAX_PATH, buffer);
  return std::wstring(buffer) + L"standin-outlook-tests\\";
}

// Opened in binary mode with trunc, so an existing longer file is cut to exactly these bytes and
// no newline is translated.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream file(path.c_str(), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

DWORD RunStandIn(const std::wstring& arguments) {
  std::wstring command = L"\"" + HostPath(STANDIN_OUTLOOK_EXE) + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return 0xFFFFFFFF;
  WaitForSingleObject(process.hProcess, 60000);
  DWORD exitCode = 0xFFFFFFFF;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode;
}

// ---- Calls by name ------------------------------------------------------------

struct TOutcome {
  // Result is what GetIDsOfNames or Invoke returned; Scode is taken from EXCEPINFO and only tells
  // something when Result is DISP_E_EXCEPTION, otherwise it stays zero.
  HRESULT Result = E_FAIL;
  SCODE Scode = S_OK;
  UniqueVariant Value;
};

// Resolves the name on every call, so each test goes through the same name lookup a late-bound
// client makes; arguments is taken by value and owns the values for the whole call.
TOutcome Call(IDispatch* object, const wchar_t* name, std::vector<UniqueVariant> arguments = {}) {
  TOutcome outcome;
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  outcome.Result = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(outcome.Result)) return outcome;
  // Invoke takes the arguments last first.
  std::vector<VARIANT> reversed;
  // For Logon's four arguments the profile text ends up in rgvarg[3] and the last Boolean in
  // rgvarg[0]; the copied VARIANT structs point at storage still owned by arguments.
  for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) reversed.push_back(it->Get());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO exception{};
  UINT argumentError = 0;
  // Both flags together let one helper read properties such as Count and call methods such as
  // SaveAsFile, as a script client does.
  outcome.Result = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params,
                                  outcome.Value.Put(), &exception, &argumentError);
  outcome.Scode = exception.scode;
  // The strings in EXCEPINFO are the caller's to free; only scode is kept.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return outcome;
}

// Each number becomes one integer argument, in the order given; Call reverses them.
std::vector<UniqueVariant> Arguments(std::initializer_list<LONG> numbers) {
  std::vector<UniqueVariant> result;
  for (const LONG number : numbers) result.push_back(UniqueVariant::Int32(number));
  return result;
}

std::vector<UniqueVariant> TextArgument(const std::wstring& text) {
  std::vector<UniqueVariant> result;
  result.push_back(UniqueVariant::Text(text));
  return result;
}

// Returns an empty pointer when the result is not a dispatch, so the caller's ASSERT_TRUE reports
// it rather than a null call crashing the test binary.
ComPtr<IDispatch> Object(IDispatch* object, const wchar_t* name, std::vector<UniqueVariant> arguments = {}) {
  TOutcome outcome = Call(object, name, std::move(arguments));
  EXPECT_EQ(outcome.Result, S_OK) << testing::PrintToString(std::wstring(name));
  if (outcome.Value.Get().vt != VT_DISPATCH) return {};
  return ComPtr<IDispatch>(outcome.Value.Get().pdispVal);
}

std::wstring Text(IDispatch* object, const wchar_t* name) {
  TOutcome outcome = Call(object, name);
  EXPECT_EQ(outcome.Result, S_OK) << testing::PrintToString(std::wstring(name));
  // A distinct marker, so a wrong type shows in the failing comparison instead of passing as an
  // empty string.
  if (outcome.Value.Get().vt != VT_BSTR) return L"<not a text>";
  // A null BSTR counts as empty; SysStringLen keeps any embedded nulls in the result.
  return outcome.Value.Get().bstrVal == nullptr ? L"" : std::wstring(outcome.Value.Get().bstrVal, SysStringLen(outcome.Value.Get().bstrVal));
}

LONG Int(IDispatch* object, const wchar_t* name) {
  TOutcome outcome = Call(object, name);
  EXPECT_EQ(outcome.Result, S_OK) << testing::PrintToString(std::wstring(name));
  EXPECT_EQ(outcome.Value.Get().vt, VT_I4) << testing::PrintToString(std::wstring(name));
  // Both expectations have already recorded a failure; -1 only lets the test go on.
  return outcome.Value.Get().vt == VT_I4 ? outcome.Value.Get().lVal : -1;
}

// Only whether the proxy answers for the interface matters; the pointer obtained is dropped with
// answer.
HRESULT QueryFor(IDispatch* object, const GUID& iid) {
  ComPtr<IUnknown> answer;
  return object->QueryInterface(iid, answer.PutVoid());
}

// ---- An event subscriber --------------------------------------------------------

class TQuitSink final : public IDispatch {
 public:
  // Answers for the application events interface too, which Advise asks for before it accepts the
  // sink.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch) && !IsEqualIID(iid, kApplicationEventsIid))
      return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  // Lives on the test's stack.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  // Counting is not needed: neither count ever reaches zero, so nothing deletes the sink.
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Records each event's DISPID in the order it arrives and ignores its arguments; a test reads
  // Calls after the event must have come.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    Calls.push_back(id);
    return S_OK;
  }

  std::vector<DISPID> Calls;
};

// ---- The suite --------------------------------------------------------------------

class StandInOutlook : public ::testing::Test {
 protected:
  // Runs once before the first test. Items are numbered across mails and appointments: First is 1,
  // "Not a mail" is 2, Second is 3, so "selection 2" starts with the appointment selected.
  static void SetUpTestSuite() {
    const std::wstring folder = TempFolder();
    // Failure because the folder is left from an earlier run is ignored; the files are rewritten
    // anyway.
    CreateDirectoryW(folder.c_str(), nullptr);
    CreateDirectoryW((folder + L"content").c_str(), nullptr);
    WriteBytes(folder + L"content\\binary.bin", kBinaryContent);
    WriteBytes(folder + L"mailbox.txt",
               "profile \"Test Profile\"\n"
               "folder contacts \"Contacts\" \"Personal\" \"Mailbox - Test\"\n"
               "selection 2\n"
               "mail \"First\"\n"
               "attachment \"r\\u00E9sum\\u00E9.txt\" file \"content/binary.bin\"\n"
               "attachment \"\" text \"no name\"\n"
               "attachment \"denied.txt\" text \"never written\" save-fails 0x80070005\n"
               "appointment \"Not a mail\"\n"
               "mail \"Second\"   # no attachments\n");
    // Without the trailing backslash, which would escape the closing quote.
    ASSERT_EQ(RunStandIn(L"/regserver \"" + folder.substr(0, folder.size() - 1) + L"\""), 0u);
  }

  // Each test gets its own OLE initialisation, held in an optional so TearDown can end it after
  // everything else.
  void SetUp() override {
    ole.emplace();
    ASSERT_TRUE(SUCCEEDED(ole->Result()));
    StartServer();
  }

  // Lets COM start the stand-in (again, once an earlier one has ended).
  void StartServer() {
    // Only a restart within a test has a handle here; SetUp's first start finds none.
    if (server != nullptr) CloseHandle(server);
    server = nullptr;
    // CLSCTX_LOCAL_SERVER makes COM start the registered executable with /Embedding if no server
    // is running.
    ASSERT_EQ(CoCreateInstance(kOutlookApplicationClsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                               application.PutVoid()),
              S_OK);
    const LONG id = Int(application.Get(), L"StandInProcessId");
    // SYNCHRONIZE lets TearDown and the tests wait for the exit, PROCESS_TERMINATE lets them end
    // it.
    server = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id));
    ASSERT_NE(server, nullptr);
  }

  // Lets go of the server and waits until it has ended, as it does when
  // its last client has gone; one that does not is ended here.
  void TearDown() override {
    // The references must go before the wait, since a server started by COM only ends once no
    // client holds one.
    application.Reset();
    nameSpace.Reset();
    if (server != nullptr) {
      // Returns at once in tests where the server has already ended.
      const DWORD waited = WaitForSingleObject(server, kExitWaitMilliseconds);
      EXPECT_EQ(waited, WAIT_OBJECT_0) << "the stand-in did not end after its last client went";
      if (waited != WAIT_OBJECT_0) TerminateProcess(server, 1);
      CloseHandle(server);
    }
    ole.reset();
  }

  // Asks the application afresh each time, so the result reflects the current selection; a
  // collection read earlier keeps its own items.
  ComPtr<IDispatch> Selection() {
    const ComPtr<IDispatch> explorer = Object(application.Get(), L"ActiveExplorer");
    return explorer ? Object(explorer.Get(), L"Selection") : ComPtr<IDispatch>();
  }

  std::optional<OleInitialization> ole;
  ComPtr<IDispatch> application;
  // A member rather than a local so TearDown can release it before waiting for the server to end.
  ComPtr<IDispatch> nameSpace;
  HANDLE server = nullptr;
  // A server that ends does not release its subscribers: this process's
  // stub holds the sink until OLE is uninitialised, at the end of TearDown.
  TQuitSink sink;
};

// Every broken fixture must be refused with exit code 2 before the registration is touched.
TEST_F(StandInOutlook, RegistrationRefusesABrokenFixtureAndKeepsTheOneBefore) {
  const char* const broken[] = {
      "mial \"typo\"\n",
      "attachment \"a.txt\" text \"no item before it\"\n",
      "mail \"unclosed\n",
      "mail \"One\"\nselection 1,2\n",
      "mail \"One\"\nattachment \"a.txt\" text \"x\" save-fails 5\n",
      "mail \"One\"\nattachment \"a.txt\" file \"content/missing.bin\"\n",
      "mail \"bad \\q escape\"\n",
  };
  // A folder of its own, so the suite's mailbox.txt is never overwritten.
  const std::wstring folder = TempFolder() + L"broken";
  CreateDirectoryW(folder.c_str(), nullptr);
  for (const char* mailbox : broken) {
    WriteBytes(folder + L"\\mailbox.txt", mailbox);
    EXPECT_EQ(RunStandIn(L"/regserver \"" + folder + L"\""), 2u) << mailbox;
  }
  // A server started now still serves the suite's fixture.
  ASSERT_EQ(Call(application.Get(), L"StandInCrash").Result, S_OK);
  ASSERT_EQ(WaitForSingleObject(server, kExitWaitMilliseconds), WAIT_OBJECT_0);
  StartServer();
  EXPECT_EQ(Text(Object(application.Get(), L"GetNamespace", TextArgument(L"MAPI")).Get(), L"CurrentProfileName"),
            L"Test Profile");
}

TEST_F(StandInOutlook, SelectionHoldsTheChosenItemsAndOnlyMailsAreMailItems) {
  const ComPtr<IDispatch> initial = Selection();
  ASSERT_TRUE(initial);
  // The initial selection from the fixture: one item, the appointment.
  EXPECT_EQ(Int(initial.Get(), L"Count"), 1);
  const ComPtr<IDispatch> appointment = Object(initial.Get(), L"Item", Arguments({1}));
  EXPECT_EQ(Text(appointment.Get(), L"Subject"), L"Not a mail");
  EXPECT_EQ(QueryFor(appointment.Get(), kMailItemIid), E_NOINTERFACE);

  // Spaces are allowed, and the given order is kept: "3, 1" makes Second the first item and First
  // the second.
  ASSERT_EQ(Call(application.Get(), L"StandInSetSelection", TextArgument(L"3, 1")).Result, S_OK);
  const ComPtr<IDispatch> selection = Selection();
  ASSERT_EQ(Int(selection.Get(), L"Count"), 2);
  const ComPtr<IDispatch> second = Object(selection.Get(), L"Item", Arguments({1}));
  EXPECT_EQ(Text(second.Get(), L"Subject"), L"Second");
  EXPECT_EQ(QueryFor(second.Get(), kMailItemIid), S_OK);
  EXPECT_EQ(Text(Object(selection.Get(), L"Item", Arguments({2})).Get(), L"Subject"), L"First");
  // A selection read earlier keeps the items it had.
  EXPECT_EQ(Int(initial.Get(), L"Count"), 1);

  // One past the two selected items.
  const TOutcome outside = Call(selection.Get(), L"Item", Arguments({3}));
  EXPECT_EQ(outside.Result, DISP_E_EXCEPTION);
  EXPECT_EQ(outside.Scode, DISP_E_BADINDEX);
  // The fixture has three items, so 4 is rejected inside the exception.
  EXPECT_EQ(Call(application.Get(), L"StandInSetSelection", TextArgument(L"4")).Scode, E_INVALIDARG);
}

TEST_F(StandInOutlook, AttachmentsSaveTheirBytesAndAnInjectedFailureComesAsItsCode) {
  // Item 1 is the mail First, which carries all three attachments.
  ASSERT_EQ(Call(application.Get(), L"StandInSetSelection", TextArgument(L"1")).Result, S_OK);
  const ComPtr<IDispatch> mail = Object(Selection().Get(), L"Item", Arguments({1}));
  const ComPtr<IDispatch> attachments = Object(mail.Get(), L"Attachments");
  ASSERT_EQ(Int(attachments.Get(), L"Count"), 3);
  const ComPtr<IDispatch> first = Object(attachments.Get(), L"Item", Arguments({1}));
  EXPECT_EQ(Text(first.Get(), L"FileName"), L"r\u00E9sum\u00E9.txt");
  EXPECT_EQ(Text(Object(attachments.Get(), L"Item", Arguments({2})).Get(), L"FileName"), L"");

  const std::wstring saved = TempFolder() + L"saved.bin";
  WriteBytes(saved, std::string(100, 'x'));  // longer than the attachment: it must be replaced
  ASSERT_EQ(Call(first.Get(), L"SaveAsFile", TextArgument(saved)).Result, S_OK);
  // The bytes include a NUL, CR LF and 0x1A, so any text-mode step on the way would change the
  // comparison.
  EXPECT_EQ(ReadBytes(saved), kBinaryContent);

  // A nameless attachment is saved to the folder's own path, which cannot be written.
  const TOutcome folderPath = Call(first.Get(), L"SaveAsFile", TextArgument(TempFolder()));
  // Only that saving fails is checked, not which code it fails with.
  EXPECT_EQ(folderPath.Result, DISP_E_EXCEPTION);
  EXPECT_TRUE(FAILED(folderPath.Scode)) << std::hex << folderPath.Scode;

  const std::wstring denied = TempFolder() + L"denied.txt";
  // Removes a file left from an earlier run, so the check below shows that the failing save wrote
  // nothing.
  DeleteFileW(denied.c_str());
  const TOutcome failure = Call(Object(attachments.Get(), L"Item", Arguments({3})).Get(), L"SaveAsFile", TextArgument(denied));
  EXPECT_EQ(failure.Result, DISP_E_EXCEPTION);
  // The scode is exactly the code the fixture's save-fails clause names.
  EXPECT_EQ(static_cast<unsigned long>(failure.Scode), 0x80070005ul);
  EXPECT_EQ(GetFileAttributesW(denied.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(StandInOutlook, DefaultFolderLeadsUpThroughFoldersToTheNameSpace) {
  nameSpace = Object(application.Get(), L"GetNamespace", TextArgument(L"MAPI"));
  ASSERT_TRUE(nameSpace);
  // The loop below expects the folder returned for 10 to be named Contacts, the first name in the
  // fixture's folder line.
  ComPtr<IDispatch> folder = Object(nameSpace.Get(), L"GetDefaultFolder", Arguments({10}));
  for (const wchar_t* name : {L"Contacts", L"Personal", L"Mailbox - Test"}) {
    ASSERT_TRUE(folder);
    EXPECT_EQ(QueryFor(folder.Get(), kMapiFolderIid), S_OK) << testing::PrintToString(std::wstring(name));
    EXPECT_EQ(Text(folder.Get(), L"Name"), name);
    folder = Object(folder.Get(), L"Parent");
  }
  // Three Parent steps pass the folders named in the fixture; the fourth object is the namespace.
  ASSERT_TRUE(folder);
  EXPECT_EQ(QueryFor(folder.Get(), kMapiFolderIid), E_NOINTERFACE);
  EXPECT_EQ(Text(folder.Get(), L"CurrentProfileName"), L"Test Profile");
  // A number other than 10 here fails with this fixed code in the exception's scode.
  EXPECT_EQ(Call(nameSpace.Get(), L"GetDefaultFolder", Arguments({13})).Scode, static_cast<SCODE>(0x8004010F));
}

TEST_F(StandInOutlook, LogonIsCountedWithTheArgumentsAsTheyCame) {
  nameSpace = Object(application.Get(), L"GetNamespace", TextArgument(L"MAPI"));
  std::vector<UniqueVariant> logon;
  logon.push_back(UniqueVariant::Text(L"Test Profile"));
  logon.push_back(UniqueVariant::Omitted());
  logon.push_back(UniqueVariant::Boolean(true));
  logon.push_back(UniqueVariant::Boolean(true));
  ASSERT_EQ(Call(nameSpace.Get(), L"Logon", std::move(logon)).Result, S_OK);
  ASSERT_EQ(Call(nameSpace.Get(), L"Logoff").Result, S_OK);
  EXPECT_EQ(Int(application.Get(), L"StandInLogonCount"), 1);
  EXPECT_EQ(Int(application.Get(), L"StandInLogoffCount"), 1);
  // The record lists the arguments in the order the test wrote them, which shows Call's reversal
  // is undone at the server; the omitted one arrives as VT_ERROR.
  EXPECT_EQ(Text(application.Get(), L"StandInLastLogonArguments"),
            L"VT_BSTR \"Test Profile\", VT_ERROR 0x80020004, VT_BOOL -1, VT_BOOL -1");
}

TEST_F(StandInOutlook, StandInQuitFiresQuitToTheSubscriberBeforeItReturnsThenEnds) {
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(application->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()), S_OK);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(kApplicationEventsIid, point.Put()), S_OK);
  DWORD cookie = 0;
  // The sink is on the test fixture's stack; the stub holding it is released when OLE is
  // uninitialised in TearDown.
  ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
  EXPECT_EQ(Int(application.Get(), L"StandInAdviseCount"), 1);

  ASSERT_EQ(Call(application.Get(), L"StandInQuit").Result, S_OK);
  // Checked right after StandInQuit returns: the server fires Quit before the call ends.
  EXPECT_EQ(sink.Calls, std::vector<DISPID>{kQuitDispId});
  EXPECT_EQ(WaitForSingleObject(server, kExitWaitMilliseconds), WAIT_OBJECT_0);
  // The proxy still exists, but its server has gone.
  const TOutcome after = Call(application.Get(), L"Version");
  EXPECT_TRUE(FAILED(after.Result)) << std::hex << after.Result;
}

TEST_F(StandInOutlook, StandInCrashEndsWithoutQuitAndTheNextCreationStartsAFreshServer) {
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(application->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()), S_OK);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(kApplicationEventsIid, point.Put()), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
  // Ends the server without firing Quit and revokes its class registration, which is what allows
  // the restart below.
  ASSERT_EQ(Call(application.Get(), L"StandInCrash").Result, S_OK);
  ASSERT_EQ(WaitForSingleObject(server, kExitWaitMilliseconds), WAIT_OBJECT_0);
  EXPECT_TRUE(sink.Calls.empty());
  EXPECT_EQ(static_cast<unsigned long>(Call(application.Get(), L"Version").Result), 0x800706BAul);

  // These proxies belong to the ended server; they are dropped before the new one starts.
  point.Reset();
  container.Reset();
  StartServer();
  EXPECT_EQ(Text(application.Get(), L"Version"), L"16.0.0.0");
}

TEST_F(StandInOutlook, TheWindowListsTheItemsAndSharesTheSelection) {
  const HWND window = FindWindowW(L"OstrevinStandInOutlook", L"Stand-in Outlook");
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  const HWND list = FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
  ASSERT_NE(list, nullptr);
  // Three rows: the list shows the appointment as well as both mails.
  EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);

  ASSERT_EQ(Call(application.Get(), L"StandInSetSelection", TextArgument(L"1,3")).Result, S_OK);
  // A selection set through the object model shows in the window.
  EXPECT_EQ(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0), 2);
  // Keys reach the list as they would from a person: End selects the last item alone.
  SendMessageW(list, WM_KEYDOWN, VK_END, 0);
  SendMessageW(list, WM_KEYUP, VK_END, 0);
  EXPECT_EQ(Text(application.Get(), L"StandInSelection"), L"3");
}

TEST_F(StandInOutlook, ClosingTheWindowFiresQuitAndEnds) {
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(application->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()), S_OK);
  ComPtr<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(kApplicationEventsIid, point.Put()), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(&sink, &cookie), S_OK);
  const HWND window = FindWindowW(L"OstrevinStandInOutlook", L"Stand-in Outlook");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PostMessageW(window, WM_CLOSE, 0, 0));
  // The event is a call into this apartment: the wait must let it in.
  DWORD signalled = 0;
  EXPECT_EQ(CoWaitForMultipleHandles(0, kExitWaitMilliseconds, 1, &server, &signalled), S_OK);
  // The window's close goes through the same Quit hook as StandInQuit, so the event comes before
  // the exit.
  EXPECT_EQ(sink.Calls, std::vector<DISPID>{kQuitDispId});
}

// Last of all: after a kill, Wine's rpcss keeps the dead server's class
// registration until the wineserver ends, so no later test of this run
// could start the stand-in again.
TEST_F(StandInOutlook, CallsFailWithAnRpcErrorOnceTheServerIsKilled) {
  ASSERT_TRUE(TerminateProcess(server, 9));
  ASSERT_EQ(WaitForSingleObject(server, kExitWaitMilliseconds), WAIT_OBJECT_0);
  // The same fixed code the crash test sees after the server is gone.
  EXPECT_EQ(static_cast<unsigned long>(Call(application.Get(), L"Version").Result), 0x800706BAul);
}

}  // namespace
}  // namespace ostrevin::standin
