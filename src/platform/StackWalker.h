// StackWalker.h - port: the calling thread's return addresses and where they lie in the program's source (part of the platform ports).
//
//   StackWalker& walker = Current<StackWalker>();
//   for (std::uintptr_t address : walker.CaptureStack(true, 1, 0))
//     if (auto where = walker.Locate(address)) ... where->UnitName, where->Line ...
//
// Capturing is cheap and never raises, so it can run at every raise;
// locating reads the program's address map and is done only when a stack
// list is rendered.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ostrevin {

// Where a code address lies. For C++ code the unit is the source file's
// base name and the procedure the qualified function name without its
// parameters ("AttachmentSaver" and "SaveAttachments",
// "TOutlookDragDropHandler::Drop"); the program's own namespace is left out.
struct TCodeLocation {
  std::wstring ModuleName;     // "ostrevin.exe"
  std::wstring UnitName;       // empty when the address has no source line
  std::wstring ProcedureName;
  std::wstring SourceFile;     // "AttachmentSaver.cpp"; empty without a line
  unsigned Line = 0;           // 0: no line known
};

class StackWalker {
 public:
  static constexpr const wchar_t* kPortName = L"StackWalker";
  virtual ~StackWalker() = default;

  // The return addresses of the calling thread's stack, innermost first,
  // after skipping `skip` of them. Raw: every stack slot from `stackPointer`
  // (0: the caller's own stack pointer, so that the first frame is the
  // caller's) up to the stack's base that holds a valid return address
  // counts, stale ones included; otherwise the frames the system's unwinder
  // follows from the caller on, whatever `stackPointer` says. Never raises:
  // a failure gives what was found so far.
  virtual std::vector<std::uintptr_t> CaptureStack(bool raw, unsigned skip,
                                                   std::uintptr_t stackPointer) noexcept = 0;

  // The unit, procedure, source file and line of `address`; the module
  // alone when the address is in a module without an address map; nothing
  // when it lies in no module. Never raises.
  virtual std::optional<TCodeLocation> Locate(std::uintptr_t address) noexcept = 0;

  // `address` minus the start of its module's code (load address + 0x1000);
  // the address itself when it lies in no module.
  virtual std::uintptr_t ModuleCodeOffset(std::uintptr_t address) noexcept = 0;
};

}  // namespace ostrevin
