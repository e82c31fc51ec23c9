// CxxRuntime.cpp - the C++ runtime's exception objects, read without rethrowing (part of the runtime library).
//
// The layouts below are those of the Itanium C++ ABI's exception handling
// (section 2.2, as libstdc++ implements it): each thrown object is preceded
// by its header, whose last member is the unwinder's header, so the object
// starts right after the unwind header. A rethrown exception_ptr is raised
// through a dependent header that points at the primary object.
#include "core/CxxRuntime.h"

#include <cstdint>
#include <cstring>
#include <cxxabi.h>
#include <typeinfo>
#include <unwind.h>

namespace ostrevin {

namespace {

struct CxaException {
  std::type_info* exceptionType;
  void (*exceptionDestructor)(void*);
  void (*unexpectedHandler)();
  void (*terminateHandler)();
  CxaException* nextException;
  int handlerCount;
  int handlerSwitchValue;
  const unsigned char* actionRecord;
  const unsigned char* languageSpecificData;
  _Unwind_Ptr catchTemp;
  void* adjustedPtr;
  _Unwind_Exception unwindHeader;
};

struct CxaDependentException {
  void* primaryException;
  void (*padding)(void*);
  void (*unexpectedHandler)();
  void (*terminateHandler)();
  CxaException* nextException;
  int handlerCount;
  int handlerSwitchValue;
  const unsigned char* actionRecord;
  const unsigned char* languageSpecificData;
  _Unwind_Ptr catchTemp;
  void* adjustedPtr;
  _Unwind_Exception unwindHeader;
};

static_assert(sizeof(CxaException) == sizeof(CxaDependentException));

struct CxaEhGlobals {
  CxaException* caughtExceptions;
  unsigned int uncaughtExceptions;
};

// "GNUCC++" followed by 0 (a primary exception) or 1 (a dependent one),
// read as a big-endian number.
constexpr std::uint64_t kGnuCxxClass = 0x474E5543432B2B00ull;
constexpr std::uint64_t kGnuCxxDependentClass = 0x474E5543432B2B01ull;

CxaException* HeaderOfObject(void* object) { return static_cast<CxaException*>(object) - 1; }

// The std::exception inside `object` of dynamic type `type`, or null.
std::exception* AsStdException(void* object, const std::type_info* type) noexcept {
  if (object == nullptr || type == nullptr) return nullptr;
  void* adjusted = object;
  if (!typeid(std::exception).__do_catch(type, &adjusted, 1)) return nullptr;
  return static_cast<std::exception*>(adjusted);
}

// The primary object of the exception whose unwind header is `header`.
void* PrimaryObject(const _Unwind_Exception* header) noexcept {
  if (header->exception_class == kGnuCxxClass) return const_cast<_Unwind_Exception*>(header + 1);
  if (header->exception_class == kGnuCxxDependentClass) {
    const auto* dependent = reinterpret_cast<const CxaDependentException*>(header + 1) - 1;
    return dependent->primaryException;
  }
  return nullptr;
}

std::exception* FromUnwindHeader(const _Unwind_Exception* header) noexcept {
  if (header == nullptr) return nullptr;
  void* object = PrimaryObject(header);
  if (object == nullptr) return nullptr;
  return AsStdException(object, HeaderOfObject(object)->exceptionType);
}

}  // namespace

std::exception* ThrownException(const void* unwindHeader) noexcept {
  return FromUnwindHeader(static_cast<const _Unwind_Exception*>(unwindHeader));
}

std::exception* HandledException() noexcept {
  auto* globals = reinterpret_cast<CxaEhGlobals*>(abi::__cxa_get_globals());
  if (globals == nullptr || globals->caughtExceptions == nullptr) return nullptr;
  return FromUnwindHeader(&globals->caughtExceptions->unwindHeader);
}

// libstdc++'s exception_ptr is one pointer to the primary object.
static_assert(sizeof(std::exception_ptr) == sizeof(void*));

std::exception* ExceptionOf(const std::exception_ptr& p) noexcept {
  void* object = nullptr;
  std::memcpy(&object, static_cast<const void*>(&p), sizeof object);
  if (object == nullptr) return nullptr;
  return AsStdException(object, HeaderOfObject(object)->exceptionType);
}

const void* UnwindHeaderOf(const std::exception_ptr& p) noexcept {
  void* object = nullptr;
  std::memcpy(&object, static_cast<const void*>(&p), sizeof object);
  if (object == nullptr) return nullptr;
  return &HeaderOfObject(object)->unwindHeader;
}

}  // namespace ostrevin
