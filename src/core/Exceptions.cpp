// Exceptions.cpp - the system's exception classes (part of VemSysUtils).
#include "core/Exceptions.h"

#include <utility>

#include "core/Format.h"
#include "core/TextEncoding.h"

namespace ostrevin {

namespace {
// Shared by every Exception; while it is null, StackTrace gives empty text even when a record is
// attached.
Exception::StackInfoRenderHook gRenderHook = nullptr;
}  // namespace

// Delegates with a null exception_ptr, so InnerException() of such an object is empty.
Exception::Exception(std::wstring message) : Exception(std::move(message), nullptr) {}

Exception::Exception(std::wstring message, std::exception_ptr inner)
    : FInnerException(std::move(inner)) {
  SetMessage(std::move(message));
}

std::wstring Exception::StackTrace() const {
  if (FStackInfo == nullptr || gRenderHook == nullptr) return {};
  return gRenderHook(FStackInfo.get());
}

void Exception::SetMessage(std::wstring message) {
  // The UTF-8 copy is taken before the move below empties `message`; what() returns this buffer,
  // which the next SetMessage replaces.
  FWhat = WideToUtf8(message);
  FMessage = std::move(message);
}

void Exception::SetStackInfoRenderHook(StackInfoRenderHook hook) noexcept { gRenderHook = hook; }

// For example, code 5 with text "Access is denied." gives "System Error.  Code: 5.\r\nAccess is
// denied.".
EOSError::EOSError(std::uint32_t errorCode, std::wstring_view systemText)
    : Exception(Format(L"System Error.  Code: %d.\r\n%s",
                       {static_cast<std::int64_t>(errorCode), systemText})),
      FErrorCode(errorCode) {}

EExtraInfoException::EExtraInfoException(std::wstring message, std::wstring extraInfo)
    : Exception(std::move(message)), FExtraInfo(std::move(extraInfo)) {}

const IExtraErrorInfo* QueryExtraErrorInfo(const std::exception& e) noexcept {
  // A cross-cast between unrelated bases: it succeeds only when the dynamic type derives from
  // both, as EExtraInfoException does.
  return dynamic_cast<const IExtraErrorInfo*>(&e);
}

}  // namespace ostrevin
