// ObjectModel_win.cpp - Application, NameSpace, Explorer, Selection, items, attachments, folders, events.
//
// Every object below the Application keeps a plain pointer to it: the
// server holds the Application until after COM has let go of every object.
#include "standin/outlook/ObjectModel_win.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/ComObject_win.h"
#include "platform/WinHandles_win.h"
#include "standin/outlook/Registration_win.h"

namespace ostrevin::standin {

namespace {

// OlObjectClass values of the item kinds and of a folder.
constexpr LONG kClassFolder = 2;
// The Class property of TItem reports one of these four values, chosen by the item kind.
constexpr LONG kClassAppointment = 26;
constexpr LONG kClassContact = 40;
constexpr LONG kClassMail = 43;
constexpr LONG kClassMeetingRequest = 53;
// OlAttachmentType: the attachment is a copy of a file.
constexpr LONG kAttachByValue = 1;
// MAPI_E_NOT_FOUND, as Outlook raises it for a folder kind the store lacks.
constexpr HRESULT kMapiNotFound = static_cast<HRESULT>(0x8004010F);
// CONNECT_E_NOCONNECTION and CONNECT_E_CANNOTCONNECT of olectl.h, which
// MinGW's headers lack.
constexpr HRESULT kConnectNoConnection = static_cast<HRESULT>(0x80040200);
constexpr HRESULT kConnectCannotConnect = static_cast<HRESULT>(0x80040202);

// These three helpers replace whatever the result variant held with a text, a 32-bit integer or an
// object.
void SetText(UniqueVariant& result, const std::wstring& text) { result = UniqueVariant::Text(text); }
void SetInt(UniqueVariant& result, LONG value) { result = UniqueVariant::Int32(value); }
void SetObject(UniqueVariant& result, IDispatch* object) { result = UniqueVariant::Object(object); }

// Automation indexes are 1-based. The index is returned unchanged, and callers subtract one. With
// count 0, every index is out of bounds.
LONG IndexArgument(const TArguments& arguments, std::size_t count) {
  const LONG index = arguments.Int(0);
  if (index < 1 || static_cast<std::size_t>(index) > count)
    throw TAutomationError{DISP_E_BADINDEX, L"Array index out of bounds."};
  return index;
}

// How an argument came, for StandInLastLogonArguments: VT_BSTR "text",
// VT_ERROR 0x80020004, VT_BOOL -1, VT_I4 5, VT_EMPTY, or VT_<number>; a
// reference shows as VT_BYREF| before the type of what it refers to.
std::wstring DescribeArgument(const VARIANT& argument) {
  // VariantCopyInd follows a reference to the value it points to, so the switch below sees the
  // referenced type. The const_cast is needed because both copy functions take a non-const source.
  // If the copy fails, the result is "?", with the VT_BYREF| prefix for a reference.
  std::wstring prefix;
  UniqueVariant copy;
  if ((argument.vt & VT_BYREF) != 0) {
    prefix = L"VT_BYREF|";
    if (FAILED(VariantCopyInd(copy.Put(), const_cast<VARIANT*>(&argument)))) return prefix + L"?";
  } else if (FAILED(VariantCopy(copy.Put(), const_cast<VARIANT*>(&argument)))) {
    return L"?";
  }
  const VARIANT& direct = copy.Get();
  std::wstring text;
  wchar_t number[32];
  switch (direct.vt) {
    case VT_EMPTY: text = L"VT_EMPTY"; break;
    case VT_NULL: text = L"VT_NULL"; break;
    case VT_BSTR:
      text = L"VT_BSTR \"" + std::wstring(direct.bstrVal == nullptr ? L"" : direct.bstrVal,
                                          direct.bstrVal == nullptr ? 0 : SysStringLen(direct.bstrVal)) + L"\"";
      break;
    case VT_ERROR:
      std::swprintf(number, 32, L"VT_ERROR 0x%08lX", static_cast<unsigned long>(direct.scode));
      text = number;
      break;
    // VARIANT_TRUE is -1, so a true boolean shows as VT_BOOL -1.
    case VT_BOOL: text = L"VT_BOOL " + std::to_wstring(direct.boolVal); break;
    case VT_I2: text = L"VT_I2 " + std::to_wstring(direct.iVal); break;
    case VT_I4: text = L"VT_I4 " + std::to_wstring(direct.lVal); break;
    default: text = L"VT_" + std::to_wstring(direct.vt); break;
  }
  return prefix + text;
}

// A function-local static, so the handler exists before any attachment is saved. It stays empty
// until SetSaveCrashHandler sets it.
std::function<void()>& SaveCrashHandler() {
  static std::function<void()> handler;
  return handler;
}

void WriteAttachment(const TAttachmentData& data, const std::wstring& path) {
  // The configured failure is raised before the file is created, so the target path is left
  // untouched.
  if (FAILED(data.SaveFailure))
    throw TAutomationError{data.SaveFailure, L"Cannot save the attachment to " + path + L"."};
  // CREATE_ALWAYS replaces an existing file. A share mode of 0 keeps other openers out while the
  // file is written.
  UniqueFileHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  auto fail = [&path]() {
    // GetLastError is read first, before the message string is built.
    const DWORD error = GetLastError();
    throw TAutomationError{HRESULT_FROM_WIN32(error), L"Cannot save the attachment to " + path + L"."};
  };
  if (!file) fail();
  // Writes in chunks of at most 1 MiB because WriteFile takes a DWORD size. It loops on short
  // writes, advancing by the count actually written.
  auto write = [&](const char* bytes, std::size_t size) {
    while (size > 0) {
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
      DWORD written = 0;
      if (!WriteFile(file.Get(), bytes, chunk, &written, nullptr)) fail();
      bytes += written;
      size -= written;
    }
  };
  if (data.SaveCrashes) {
    // Writes half of Bytes (rounded down) and then calls the crash handler. If no handler is set,
    // or the handler returns, the call fails with E_UNEXPECTED instead.
    write(data.Bytes.data(), data.Bytes.size() / 2);
    if (SaveCrashHandler()) SaveCrashHandler()();
    throw TAutomationError{E_UNEXPECTED, L"The stand-in could not crash."};
  }
  if (!data.UsesPattern) {
    write(data.Bytes.data(), data.Bytes.size());
    return;
  }
  std::string block(1 << 16, '\0');
  // The block holds "abc...z" repeated. Byte i of the whole pattern is always 'a' + i % 26.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>('a' + i % 26);
  // 65536 is no multiple of 26: each block starts where the last one ended.
  std::uint64_t offset = 0;
  while (offset < data.PatternSize) {
    const std::size_t start = static_cast<std::size_t>(offset % 26);
    // A write is capped at 65536 - 26 = 65510 bytes, so start + size stays within the block for
    // any start up to 25. Example: after the first write, offset is 65510, and 65510 % 26 = 16.
    // The next write starts at block[16], 'q', which is exactly byte 65510 of the pattern.
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(block.size() - 26, data.PatternSize - offset));
    write(block.data() + start, size);
    offset += size;
  }
}

// ---- Attachments -----------------------------------------------------------

class TAttachment final : public TDispatchObject {
 public:
  // The lambdas refer to data rather than copying it, so the TAttachmentData must stay alive and
  // in place for as long as this object answers calls. index is the 1-based position in the item's
  // list.
  TAttachment(const TAttachmentData& data, LONG index) {
    AddProperty(L"FileName", [&data](const TArguments&, UniqueVariant& r) { SetText(r, data.FileName); });
    AddProperty(L"DisplayName", [&data](const TArguments&, UniqueVariant& r) { SetText(r, data.FileName); });
    // Size is a LONG, so larger attachments report 0x7FFFFFFF. A 3 GB pattern, for example,
    // reports 2147483647.
    AddProperty(L"Size", [&data](const TArguments&, UniqueVariant& r) { SetInt(r, static_cast<LONG>(std::min<std::uint64_t>(data.Size(), 0x7FFFFFFF))); });
    AddProperty(L"Index", [index](const TArguments&, UniqueVariant& r) { SetInt(r, index); });
    AddProperty(L"Type", [](const TArguments&, UniqueVariant& r) { SetInt(r, kAttachByValue); });
    AddMethod(L"SaveAsFile", 1, 1, [&data](const TArguments& a, UniqueVariant&) { WriteAttachment(data, a.Text(0)); });
  }
};

class TAttachments final : public TDispatchObject {
 public:
  // One TAttachment is made per attachment when the collection is built. Item returns the same
  // object on each call for a given index.
  explicit TAttachments(const std::vector<TAttachmentData>& attachments) {
    for (std::size_t i = 0; i < attachments.size(); ++i)
      FAttachments.push_back(ComPtr<IDispatch>::Take(new TAttachment(attachments[i], static_cast<LONG>(i + 1))));
    AddProperty(L"Count", [this](const TArguments&, UniqueVariant& r) { SetInt(r, static_cast<LONG>(FAttachments.size())); });
    AddMethod(L"Item", 1, 1, [this](const TArguments& a, UniqueVariant& r) {
      SetObject(r, FAttachments[static_cast<std::size_t>(IndexArgument(a, FAttachments.size()) - 1)].Get());
    });
  }

 private:
  std::vector<ComPtr<IDispatch>> FAttachments;
};

// ---- Items -------------------------------------------------------------------------

class TItem final : public TDispatchObject {
 public:
  // FData refers to the TItemData in the mailbox, so that entry must not move or be destroyed
  // while the item is in use. The attachment collection is built once, here.
  explicit TItem(const TItemData& data) : FData(data), FAttachments(ComPtr<IDispatch>::Take(new TAttachments(data.Attachments))) {
    AddProperty(L"Subject", [this](const TArguments&, UniqueVariant& r) { SetText(r, FData.Subject); });
    AddProperty(L"Class", [this](const TArguments&, UniqueVariant& r) { SetInt(r, ObjectClass()); });
    AddProperty(L"MessageClass", [this](const TArguments&, UniqueVariant& r) { SetText(r, MessageClass()); });
    AddProperty(L"Attachments", [this](const TArguments&, UniqueVariant& r) { SetObject(r, FAttachments.Get()); });
  }

 protected:
  // Only a mail item is a MailItem.
  void* OtherInterface(REFIID iid) override {
    // A QueryInterface for the mail item interface succeeds only when the kind is Mail. On an
    // appointment, contact or meeting request it finds no interface.
    return FData.Kind == TItemKind::Mail && IsEqualIID(iid, kMailItemIid) ? static_cast<IDispatch*>(this) : nullptr;
  }

 private:
  // The return after each switch is reached only for a value outside the four kinds.
  LONG ObjectClass() const {
    switch (FData.Kind) {
      case TItemKind::Mail: return kClassMail;
      case TItemKind::Appointment: return kClassAppointment;
      case TItemKind::Contact: return kClassContact;
      case TItemKind::MeetingRequest: return kClassMeetingRequest;
    }
    return 0;
  }
  std::wstring MessageClass() const {
    switch (FData.Kind) {
      case TItemKind::Mail: return L"IPM.Note";
      case TItemKind::Appointment: return L"IPM.Appointment";
      case TItemKind::Contact: return L"IPM.Contact";
      case TItemKind::MeetingRequest: return L"IPM.Schedule.Meeting.Request";
    }
    return {};
  }

  const TItemData& FData;
  ComPtr<IDispatch> FAttachments;
};

// ---- Explorer and selection --------------------------------------------------------

class TSelection final : public TDispatchObject {
 public:
  // FItems is a copy of the selection taken when the object was made, so a later
  // StandInSetSelection does not change a TSelection already handed out.
  TSelection(TApplication& application, std::vector<std::size_t> items) : FItems(std::move(items)) {
    AddProperty(L"Count", [this](const TArguments&, UniqueVariant& r) { SetInt(r, static_cast<LONG>(FItems.size())); });
    AddMethod(L"Item", 1, 1, [this, &application](const TArguments& a, UniqueVariant& r) {
      // The index is checked before the delay, so an out-of-range call fails at once. A valid call
      // sleeps SelectionDelay milliseconds every time.
      const LONG index = IndexArgument(a, FItems.size());
      if (application.Mailbox().SelectionDelay > 0) Sleep(application.Mailbox().SelectionDelay);
      SetObject(r, application.Item(FItems[static_cast<std::size_t>(index - 1)]));
    });
    AddProperty(L"Application", [&application](const TArguments&, UniqueVariant& r) { SetObject(r, &application); });
  }

 private:
  std::vector<std::size_t> FItems;
};

class TExplorer final : public TDispatchObject {
 public:
  explicit TExplorer(TApplication& application) {
    // Each read of Selection builds a new TSelection from the application's current selection.
    AddProperty(L"Selection", [&application](const TArguments&, UniqueVariant& r) {
      const ComPtr<IDispatch> selection =
          ComPtr<IDispatch>::Take(new TSelection(application, application.Selection()));
      SetObject(r, selection.Get());
    });
    AddProperty(L"Caption", [](const TArguments&, UniqueVariant& r) { SetText(r, L"Inbox - Stand-in Outlook"); });
    AddProperty(L"Application", [&application](const TArguments&, UniqueVariant& r) { SetObject(r, &application); });
  }
};

// ---- Folders and the namespace -------------------------------------------------------

class TFolder final : public TDispatchObject {
 public:
  // data refers to the folder's entry in the mailbox's Folders, and index is its position there.
  // TApplication builds one TFolder per entry, in the same order.
  TFolder(TApplication& application, int index) {
    const TFolderData& data = application.Mailbox().Folders[static_cast<std::size_t>(index)];
    AddProperty(L"Name", [&data](const TArguments&, UniqueVariant& r) { SetText(r, data.Name); });
    AddProperty(L"Class", [](const TArguments&, UniqueVariant& r) { SetInt(r, kClassFolder); });
    // A top folder's parent is the namespace, which is no folder.
    AddProperty(L"Parent", [&data, &application](const TArguments&, UniqueVariant& r) {
      // Folder and NameSpace return the objects the application already holds, so a folder's
      // Parent is the same object each time it is read.
      SetObject(r, data.Parent < 0 ? application.NameSpace() : application.Folder(data.Parent));
    });
    // Walks from this folder up through its parents, putting "\Name" in front each time, then adds
    // one more backslash. Example: Contacts (parent 0) under Mailbox (parent -1) gives
    // "\\Mailbox\Contacts".
    AddProperty(L"FolderPath", [index, &application](const TArguments&, UniqueVariant& r) {
      std::wstring path;
      for (int f = index; f >= 0; f = application.Mailbox().Folders[static_cast<std::size_t>(f)].Parent)
        path = L"\\" + application.Mailbox().Folders[static_cast<std::size_t>(f)].Name + path;
      SetText(r, L"\\" + path);
    });
    AddProperty(L"Application", [&application](const TArguments&, UniqueVariant& r) { SetObject(r, &application); });
  }

 protected:
  void* OtherInterface(REFIID iid) override {
    // Besides the base interfaces, a folder answers only the folder interface, kMapiFolderIid.
    return IsEqualIID(iid, kMapiFolderIid) ? static_cast<IDispatch*>(this) : nullptr;
  }
};

class TNameSpace final : public TDispatchObject {
 public:
  explicit TNameSpace(TApplication& application) {
    TApplication& app = application;
    // The call is recorded before the configured failure is raised, so a failing Logon still
    // counts and still records its profile and arguments. An omitted first argument is recorded as
    // an empty profile.
    AddMethod(L"Logon", 0, 4, [&app](const TArguments& a, UniqueVariant&) {
      ++app.LogonCount;
      app.LastLogonProfile = a.Omitted(0) ? L"" : a.Text(0);
      std::wstring described;
      // Lists every argument, omitted ones included, in the form DescribeArgument gives, separated
      // by ", ".
      for (unsigned i = 0; i < a.Count(); ++i) described += (i == 0 ? L"" : L", ") + DescribeArgument(a.Raw(i));
      app.LastLogonArguments = described;
      if (FAILED(app.Mailbox().LogonFailure))
        throw TAutomationError{app.Mailbox().LogonFailure, L"Cannot log on to the profile."};
    });
    AddMethod(L"Logoff", 0, 0, [&app](const TArguments&, UniqueVariant&) { ++app.LogoffCount; });
    AddProperty(L"CurrentProfileName", [&app](const TArguments&, UniqueVariant& r) { SetText(r, app.Mailbox().Profile); });
    AddProperty(L"Type", [](const TArguments&, UniqueVariant& r) { SetText(r, L"MAPI"); });
    AddProperty(L"Application", [&app](const TArguments&, UniqueVariant& r) { SetObject(r, &app); });
    AddProperty(L"Parent", [&app](const TArguments&, UniqueVariant& r) { SetObject(r, &app); });
    AddMethod(L"GetDefaultFolder", 1, 1, [&app](const TArguments& a, UniqueVariant& r) {
      // The folder kind is looked up as given. A kind the fixture never set raises
      // MAPI_E_NOT_FOUND.
      const auto found = app.Mailbox().DefaultFolders.find(a.Int(0));
      if (found == app.Mailbox().DefaultFolders.end())
        throw TAutomationError{kMapiNotFound, L"The folder does not exist in this mailbox."};
      SetObject(r, app.Folder(found->second));
    });
    AddMethod(L"PickFolder", 0, 0, [&app](const TArguments&, UniqueVariant& r) {
      // A PickedFolder of -1 answers Nothing, which a caller sees as a cancelled choice.
      SetObject(r, app.Mailbox().PickedFolder < 0 ? nullptr : app.Folder(app.Mailbox().PickedFolder));
    });
  }
};

}  // namespace

// ---- The event connection point ---------------------------------------------------

class TConnectionPoint final : public ComObject<IConnectionPoint> {
 public:
  explicit TConnectionPoint(TApplication& container) : FContainer(container) {}


  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override {
    if (iid == nullptr) return E_POINTER;
    *iid = kApplicationEventsIid;
    return S_OK;
  }
  // The returned container carries a reference of its own, hence the AddRef, which the caller must
  // release.
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override {
    if (container == nullptr) return E_POINTER;
    *container = &FContainer;
    FContainer.AddRef();
    return S_OK;
  }
  // The sink is asked for ApplicationEvents first, then for IDispatch.
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override {
    if (sink == nullptr || cookie == nullptr) return E_POINTER;
    *cookie = 0;
    ComPtr<IDispatch> events;
    if (FAILED(sink->QueryInterface(kApplicationEventsIid, events.PutVoid())) &&
        FAILED(sink->QueryInterface(IID_IDispatch, events.PutVoid())))
      return kConnectCannotConnect;
    *cookie = ++FLastCookie;
    FSinks.emplace(*cookie, std::move(events));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override {
    // An unknown or already unadvised cookie gives CONNECT_E_NOCONNECTION.
    return FSinks.erase(cookie) == 1 ? S_OK : kConnectNoConnection;
  }
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override {
    // Connection enumeration is not supported. The out pointer is still cleared so a caller never
    // reads an unset value.
    if (connections != nullptr) *connections = nullptr;
    return E_NOTIMPL;
  }

  std::size_t Count() const noexcept { return FSinks.size(); }

  void Fire(DISPID id) {
    // A subscriber may unadvise while it is being called.
    std::vector<ComPtr<IDispatch>> sinks;
    // The sinks are copied first, so an Unadvise during a call changes the map but not this loop.
    // Each sink on the list at the start is called once.
    for (const auto& [cookie, sink] : FSinks) sinks.push_back(sink);
    for (const ComPtr<IDispatch>& sink : sinks) {
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      // An event without arguments. Invoke's result is ignored, so one failing sink does not stop
      // the others.
      sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
    }
  }
  void Abandon() {
    // Each sink is detached from its ComPtr before the map is cleared. Afterwards Count is 0, and
    // no later Fire reaches them.
    for (auto& [cookie, sink] : FSinks) static_cast<void>(sink.Detach());
    FSinks.clear();
  }

 private:
  // A private destructor, so only reference counting can destroy the object.
  ~TConnectionPoint() override = default;
  bool Answers(REFIID iid) const override { return IsEqualIID(iid, IID_IConnectionPoint); }

  TApplication& FContainer;
  DWORD FLastCookie = 0;
  std::map<DWORD, ComPtr<IDispatch>> FSinks;
};

// ---- The application ------------------------------------------------------------

TApplication::TApplication(const TMailbox& mailbox, TServerHooks hooks)
    : FMailbox(mailbox), FHooks(std::move(hooks)), FSelection(mailbox.Selection), FEvents(new TConnectionPoint(*this)) {
  FNameSpace = ComPtr<IDispatch>::Take(new TNameSpace(*this));
  // With no-explorer set, FExplorer stays empty, so ActiveExplorer answers Nothing.
  if (!mailbox.NoExplorer) FExplorer = ComPtr<IDispatch>::Take(new TExplorer(*this));
  // One item object per mailbox item, in the same order, so an index into the mailbox's Items is
  // also an index into FItems. The folders below follow the same rule.
  for (const TItemData& item : mailbox.Items) FItems.push_back(ComPtr<IDispatch>::Take(new TItem(item)));
  for (std::size_t f = 0; f < mailbox.Folders.size(); ++f)
    FFolders.push_back(ComPtr<IDispatch>::Take(new TFolder(*this, static_cast<int>(f))));

  AddProperty(L"Version", [this](const TArguments&, UniqueVariant& r) { SetText(r, FMailbox.Version); });
  AddProperty(L"Name", [](const TArguments&, UniqueVariant& r) { SetText(r, L"Outlook"); });
  AddMethod(L"GetNamespace", 1, 1, [this](const TArguments& a, UniqueVariant& r) {
    // The namespace name is compared ordinally without regard to case, so "mapi" is accepted. Any
    // other name raises E_INVALIDARG.
    if (CompareStringOrdinal(a.Text(0).c_str(), -1, L"MAPI", -1, TRUE) != CSTR_EQUAL)
      throw TAutomationError{E_INVALIDARG, L"The only namespace is \"MAPI\"."};
    SetObject(r, FNameSpace.Get());
  });
  AddProperty(L"Session", [this](const TArguments&, UniqueVariant& r) { SetObject(r, FNameSpace.Get()); });
  AddMethod(L"ActiveExplorer", 0, 0, [this](const TArguments&, UniqueVariant& r) { SetObject(r, FExplorer.Get()); });
  AddMethod(L"Quit", 0, 0, [this](const TArguments&, UniqueVariant&) { FHooks.Quit(); });

  AddMethod(L"StandInSetSelection", 1, 1, [this](const TArguments& a, UniqueVariant&) {
    try {
      // Parse errors become E_INVALIDARG with the parser's message. FSelection changes only when
      // the whole text is valid, and only then is the SelectionChanged hook called, if one is set.
      FSelection = ParseSelection(a.Text(0), FMailbox.Items.size());
    } catch (const TMailboxError& error) {
      throw TAutomationError{E_INVALIDARG, error.Message()};
    }
    if (FHooks.SelectionChanged) FHooks.SelectionChanged();
  });
  AddProperty(L"StandInSelection", [this](const TArguments&, UniqueVariant& r) { SetText(r, FormatSelection(FSelection)); });
  AddMethod(L"StandInQuit", 0, 0, [this](const TArguments&, UniqueVariant&) { FHooks.Quit(); });
  AddMethod(L"StandInCrash", 0, 0, [this](const TArguments&, UniqueVariant&) { FHooks.Crash(); });
  AddProperty(L"StandInProcessId", [](const TArguments&, UniqueVariant& r) { SetInt(r, static_cast<LONG>(GetCurrentProcessId())); });
  AddProperty(L"StandInLogonCount", [this](const TArguments&, UniqueVariant& r) { SetInt(r, LogonCount); });
  AddProperty(L"StandInLogoffCount", [this](const TArguments&, UniqueVariant& r) { SetInt(r, LogoffCount); });
  AddProperty(L"StandInLastLogonProfile", [this](const TArguments&, UniqueVariant& r) { SetText(r, LastLogonProfile); });
  AddProperty(L"StandInLastLogonArguments", [this](const TArguments&, UniqueVariant& r) { SetText(r, LastLogonArguments); });
  AddProperty(L"StandInAdviseCount", [this](const TArguments&, UniqueVariant& r) { SetInt(r, static_cast<LONG>(FEvents->Count())); });
}

// Drops the reference taken when FEvents was created. The connection point itself is destroyed
// only when no caller of FindConnectionPoint still holds it.
TApplication::~TApplication() { FEvents->Release(); }

void* TApplication::OtherInterface(REFIID iid) {
  if (IsEqualIID(iid, kApplicationIid)) return static_cast<IDispatch*>(this);
  // The connection point container is answered through its own base, so the pointer is adjusted
  // correctly.
  if (IsEqualIID(iid, IID_IConnectionPointContainer)) return static_cast<IConnectionPointContainer*>(this);
  return nullptr;
}

HRESULT STDMETHODCALLTYPE TApplication::EnumConnectionPoints(IEnumConnectionPoints** points) {
  if (points != nullptr) *points = nullptr;
  // Enumeration is not supported. The out pointer is cleared all the same.
  return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE TApplication::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (point == nullptr) return E_POINTER;
  *point = nullptr;
  // Only the application events interface has a connection point. Any other IID leaves *point null
  // and gives CONNECT_E_NOCONNECTION.
  if (!IsEqualIID(iid, kApplicationEventsIid)) return kConnectNoConnection;
  *point = FEvents;
  // The caller receives its own reference, which it must release.
  FEvents->AddRef();
  return S_OK;
}

void TApplication::FireQuit() { FEvents->Fire(kQuitDispId); }

void TApplication::AbandonSubscribers() { FEvents->Abandon(); }

IDispatch* TApplication::NameSpace() const noexcept { return FNameSpace.Get(); }

// An out-of-range index gives nullptr instead of failing.
IDispatch* TApplication::Item(std::size_t index) const noexcept {
  return index < FItems.size() ? FItems[index].Get() : nullptr;
}

// Negative or out-of-range indexes, including the -1 of a top folder's parent, give nullptr.
IDispatch* TApplication::Folder(int index) const noexcept {
  return index >= 0 && static_cast<std::size_t>(index) < FFolders.size() ? FFolders[static_cast<std::size_t>(index)].Get()
                                                                         : nullptr;
}

// Replaces the single, process-wide handler that WriteAttachment calls for save-crashes
// attachments. An empty function turns the crash into an E_UNEXPECTED failure.
void SetSaveCrashHandler(std::function<void()> handler) { SaveCrashHandler() = std::move(handler); }

}  // namespace ostrevin::standin
