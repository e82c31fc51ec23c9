// DispatchObject_win.cpp - the member table, Invoke and the external-connection count.
//
// Invoke never lets a C++ exception out: the two error types of the header
// become their results, anything else E_UNEXPECTED.
#include "standin/outlook/DispatchObject_win.h"

#include <utility>

namespace ostrevin::standin {

namespace {

// One count shared by every TDispatchObject, changed only by AddConnection and ReleaseConnection.
LONG GExternalConnections = 0;
// Empty until SetExternalConnectionReleasedHandler sets it; ReleaseConnection calls it only when
// it is set.
std::function<void(LONG)> GConnectionReleased;

// Placed in EXCEPINFO.bstrSource for every TAutomationError.
constexpr const wchar_t* kErrorSource = L"Stand-in Outlook";

}  // namespace

LONG ExternalConnectionCount() noexcept { return GExternalConnections; }

void SetExternalConnectionReleasedHandler(std::function<void(LONG count)> handler) {
  GConnectionReleased = std::move(handler);
}

// ---- Arguments ---------------------------------------------------------------

bool TArguments::Omitted(unsigned index) const noexcept {
  // An index past the last argument counts as omitted, so optional trailing arguments that were
  // not passed read as omitted.
  if (index >= Count()) return true;
  const VARIANT& value = Raw(index);
  // Looks through one VT_BYREF|VT_VARIANT level, so an omitted marker passed by reference is
  // recognised as well.
  const VARIANT& direct = value.vt == (VT_BYREF | VT_VARIANT) && value.pvarVal != nullptr ? *value.pvarVal : value;
  return direct.vt == VT_ERROR && direct.scode == DISP_E_PARAMNOTFOUND;
}

UniqueVariant TArguments::Converted(unsigned index, VARTYPE type) const {
  if (Omitted(index)) throw TArgumentError{DISP_E_PARAMNOTFOUND, index};
  UniqueVariant direct;
  // VariantCopyInd removes any by-reference level before conversion. A failure of it or of
  // VariantChangeType becomes DISP_E_TYPEMISMATCH at this index: Text on VT_I4 5 gives "5", while
  // Int on "abc" throws.
  if (FAILED(VariantCopyInd(direct.Put(), const_cast<VARIANT*>(&Raw(index))))) throw TArgumentError{DISP_E_TYPEMISMATCH, index};
  UniqueVariant result;
  if (FAILED(VariantChangeType(result.Put(), &direct.Get(), 0, type)))
    throw TArgumentError{DISP_E_TYPEMISMATCH, index};
  return result;
}

LONG TArguments::Int(unsigned index) const { return Converted(index, VT_I4).Get().lVal; }

std::wstring TArguments::Text(unsigned index) const {
  const UniqueVariant value = Converted(index, VT_BSTR);
  const BSTR text = value.Get().bstrVal;
  // A null BSTR is read as empty text.
  return text == nullptr ? std::wstring() : std::wstring(text, SysStringLen(text));
}

// ---- IUnknown -------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TDispatchObject::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // IUnknown and IDispatch return the same pointer, giving the object one identity. Other IIDs go
  // to OtherInterface, and a successful query takes a reference.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
    *object = static_cast<IDispatch*>(this);
  } else if (IsEqualIID(iid, IID_IExternalConnection)) {
    *object = static_cast<IExternalConnection*>(this);
  } else {
    *object = OtherInterface(iid);
  }
  if (*object == nullptr) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE TDispatchObject::AddRef() { return static_cast<ULONG>(++FRefCount); }

ULONG STDMETHODCALLTYPE TDispatchObject::Release() {
  const LONG count = --FRefCount;
  // FRefCount starts at 1, so the creator's Release of that first reference deletes the object
  // unless others hold it.
  if (count == 0) delete this;
  return static_cast<ULONG>(count);
}

void* TDispatchObject::OtherInterface(REFIID) { return nullptr; }

// ---- IExternalConnection ----------------------------------------------------

DWORD STDMETHODCALLTYPE TDispatchObject::AddConnection(DWORD kind, DWORD) {
  // Only strong connections count; weak ones leave the total unchanged.
  if ((kind & EXTCONN_STRONG) != 0) ++GExternalConnections;
  return static_cast<DWORD>(GExternalConnections);
}

DWORD STDMETHODCALLTYPE TDispatchObject::ReleaseConnection(DWORD kind, DWORD, BOOL) {
  // The count never goes below zero. A release with none recorded leaves it at zero and does not
  // call the handler.
  if ((kind & EXTCONN_STRONG) != 0 && GExternalConnections > 0) {
    --GExternalConnections;
    if (GConnectionReleased) GConnectionReleased(GExternalConnections);
  }
  return static_cast<DWORD>(GExternalConnections);
}

// ---- IDispatch --------------------------------------------------------------------

HRESULT STDMETHODCALLTYPE TDispatchObject::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE TDispatchObject::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) *info = nullptr;
  // There is no type information, matching GetTypeInfoCount's 0.
  return DISP_E_BADINDEX;
}

HRESULT STDMETHODCALLTYPE TDispatchObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (names == nullptr || ids == nullptr) return E_POINTER;
  if (count == 0) return S_OK;
  // Every slot starts as DISPID_UNKNOWN, so the slots for argument names report unknown.
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  for (std::size_t m = 0; m < FMembers.size(); ++m) {
    if (names[0] != nullptr && CompareStringOrdinal(names[0], -1, FMembers[m].Name.c_str(), -1, TRUE) == CSTR_EQUAL) {
      // The DISPID is the table position plus one, so the first member added gets 1 and
      // DISPID_VALUE (0) is never assigned.
      ids[0] = static_cast<DISPID>(m + 1);
      // Named arguments are not supported: their names are unknown.
      return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
    }
  }
  return DISP_E_UNKNOWNNAME;
}

HRESULT STDMETHODCALLTYPE TDispatchObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                                  VARIANT* result, EXCEPINFO* exception, UINT* argumentError) {
  // Accepts exactly the DISPIDs that GetIDsOfNames gives out, 1 to FMembers.size().
  if (id < 1 || static_cast<std::size_t>(id) > FMembers.size()) return DISP_E_MEMBERNOTFOUND;
  // Property puts and puts by reference reach no member.
  if ((flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0) return DISP_E_MEMBERNOTFOUND;
  // A null params is treated as a call with no arguments, so handlers always get valid DISPPARAMS.
  static DISPPARAMS noArguments{nullptr, nullptr, 0, 0};
  const DISPPARAMS& arguments = params != nullptr ? *params : noArguments;
  if (arguments.cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  const TMember& member = FMembers[static_cast<std::size_t>(id - 1)];
  // A property has minimum and maximum 0, so any argument given to it fails here.
  if (arguments.cArgs < member.Minimum || arguments.cArgs > member.Maximum) return DISP_E_BADPARAMCOUNT;

  // The object may be released by what the handler does (a quit, say).
  const ComPtr<IDispatch> keepAlive(this);
  try {
    UniqueVariant value;
    member.Handler(TArguments(arguments), value);
    // Without a result pointer the handler's value is discarded.
    if (result != nullptr) value.MoveTo(*result);
    return S_OK;
  } catch (const TArgumentError& error) {
    // puArgErr counts within rgvarg, which holds the arguments last first.
    if (argumentError != nullptr) *argumentError = error.Index < arguments.cArgs ? arguments.cArgs - 1 - error.Index : 0;
    return error.Code;
  } catch (const TAutomationError& error) {
    // Without EXCEPINFO the caller gets the code itself instead of DISP_E_EXCEPTION.
    if (exception == nullptr) return error.Code;
    *exception = EXCEPINFO{};
    exception->bstrSource = UniqueBstr(kErrorSource).Detach();
    exception->bstrDescription = UniqueBstr(error.Description).Detach();
    exception->scode = error.Code;
    return DISP_E_EXCEPTION;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

void TDispatchObject::AddProperty(const wchar_t* name, TMemberHandler handler) {
  FMembers.push_back({name, 0, 0, std::move(handler)});
}

void TDispatchObject::AddMethod(const wchar_t* name, unsigned minimum, unsigned maximum, TMemberHandler handler) {
  FMembers.push_back({name, minimum, maximum, std::move(handler)});
}

}  // namespace ostrevin::standin
