// CxxRuntime.h - the C++ runtime's exception objects, read without rethrowing (part of the runtime library).
//
// The error report must find the exception object of a raise while the raise
// is still being dispatched, and the exception a thread is handling, without
// throwing anything itself. These functions read the runtime's exception
// headers as the Itanium C++ ABI lays them out (GCC and Clang with
// libstdc++, on Windows as on Linux):
//
//   catch (...) {
//     if (const std::exception* e = HandledException()) ... e->what() ...
//   }
//
// Objects that are not std::exceptions, and exceptions of other languages'
// runtimes, give null.
#pragma once

#include <exception>

namespace ostrevin {

// The object thrown with the runtime's unwind header `unwindHeader` (the
// first parameter of a C++ raise record), or null.
std::exception* ThrownException(const void* unwindHeader) noexcept;

// The innermost exception that the calling thread is handling now (inside a
// catch block), or null.
std::exception* HandledException() noexcept;

// The exception that `p` holds, or null.
std::exception* ExceptionOf(const std::exception_ptr& p) noexcept;

// The unwind header of the exception that `p` holds, as a raise of it would
// pass it (for tests that build raise records), or null.
const void* UnwindHeaderOf(const std::exception_ptr& p) noexcept;

}  // namespace ostrevin
