// StackWalker_win.cpp - raw stack scans and the program's address map (part of the platform ports).
//
// Raw capture reads every 8-byte slot from the stack pointer up to the
// thread's stack base (the TEB's NtTib.StackBase) and keeps a value when it
// lies in the executable code of a loaded module right behind a call
// instruction. It runs in the vectored exception handler of every raise, so
// it takes no lock that raising code could hold, allocates nothing but its
// result and asks the system nothing per slot: the code ranges of all loaded
// modules sit in a process-wide table, read without a lock. The table is
// filled once from the loaded modules and kept current by the loader's DLL
// notifications (a module that is loaded adds its ranges, one that is unloaded
// removes them before its memory goes), so a scan never reads a module that
// is gone and finds frames in modules loaded later. Without those
// notifications (no such export) the modules found at the start are pinned,
// so their ranges stay valid, and later modules are not scanned.
//
// Locating reads the ".addrmap" section that the build adds to a program
// (core/AddressMap.h) from the loaded image of the module that holds the
// address; a module without one gives its name only. The last map checked
// is kept with the module's load address, the map's place and size and the
// image's time stamp, so a list of frames checks it once.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "core/AddressMap.h"
#include "core/TextEncoding.h"
#include "platform/WinApi_win.h"
#include "platform/Win32Adapters.h"
#include <psapi.h>

namespace ostrevin {

namespace {

// --- The code ranges of the loaded modules --------------------------------

struct TCodeRange {
  std::atomic<std::uintptr_t> Module{0};  // load address; 0: a free slot
  std::atomic<std::uintptr_t> Begin{0};
  std::atomic<std::uintptr_t> End{0};
};

constexpr std::size_t kMaxCodeRanges = 1024;

// Written under the writer flag (start-up and the loader's notifications);
// read by scans without a lock. A slot is freed by emptying its range first,
// and filled by setting its range last.
struct TCodeTable {
  TCodeRange Ranges[kMaxCodeRanges];
  std::atomic<std::size_t> Used{0};  // slots ever filled: scans look at these
  std::atomic<std::uintptr_t> Lowest{~std::uintptr_t{0}};
  std::atomic<std::uintptr_t> Highest{0};
  std::atomic_flag Writing = ATOMIC_FLAG_INIT;
};

TCodeTable gCode;

class TWriteLock {
 public:
  TWriteLock() {
    while (gCode.Writing.test_and_set(std::memory_order_acquire)) YieldProcessor();
  }
  ~TWriteLock() { gCode.Writing.clear(std::memory_order_release); }
  TWriteLock(const TWriteLock&) = delete;
  TWriteLock& operator=(const TWriteLock&) = delete;
};

const IMAGE_NT_HEADERS* NtHeaders(std::uintptr_t base) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + static_cast<std::uintptr_t>(dos->e_lfanew));
  return nt->Signature == IMAGE_NT_SIGNATURE ? nt : nullptr;
}

void AddModule(std::uintptr_t base) {
  const IMAGE_NT_HEADERS* nt = NtHeaders(base);
  if (nt == nullptr) return;
  TWriteLock lock;
  const std::size_t used = gCode.Used.load(std::memory_order_relaxed);
  for (std::size_t i = 0; i < used; ++i)
    if (gCode.Ranges[i].Module.load(std::memory_order_relaxed) == base) return;  // already there
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  std::size_t slot = 0;
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    if ((section->Characteristics & IMAGE_SCN_MEM_EXECUTE) == 0) continue;
    const std::uintptr_t begin = base + section->VirtualAddress;
    const std::uintptr_t end = begin + (section->Misc.VirtualSize != 0 ? section->Misc.VirtualSize
                                                                       : section->SizeOfRawData);
    while (slot < kMaxCodeRanges && gCode.Ranges[slot].Module.load(std::memory_order_relaxed) != 0) ++slot;
    if (slot == kMaxCodeRanges) return;  // full: this module's code is not scanned
    TCodeRange& range = gCode.Ranges[slot];
    range.Module.store(base, std::memory_order_relaxed);
    range.Begin.store(begin, std::memory_order_relaxed);
    range.End.store(end, std::memory_order_release);
    if (slot >= gCode.Used.load(std::memory_order_relaxed)) gCode.Used.store(slot + 1, std::memory_order_release);
    if (begin < gCode.Lowest.load(std::memory_order_relaxed)) gCode.Lowest.store(begin, std::memory_order_release);
    if (end > gCode.Highest.load(std::memory_order_relaxed)) gCode.Highest.store(end, std::memory_order_release);
  }
}

void RemoveModule(std::uintptr_t base) {
  TWriteLock lock;
  const std::size_t used = gCode.Used.load(std::memory_order_relaxed);
  for (std::size_t i = 0; i < used; ++i) {
    TCodeRange& range = gCode.Ranges[i];
    if (range.Module.load(std::memory_order_relaxed) != base) continue;
    range.End.store(0, std::memory_order_release);
    range.Begin.store(0, std::memory_order_release);
    range.Module.store(0, std::memory_order_release);
  }
}

// The start of the executable range that holds `address`, or 0.
std::uintptr_t CodeRangeStart(std::uintptr_t address) noexcept {
  if (address < gCode.Lowest.load(std::memory_order_acquire) ||
      address > gCode.Highest.load(std::memory_order_acquire))
    return 0;
  const std::size_t used = gCode.Used.load(std::memory_order_acquire);
  for (std::size_t i = 0; i < used; ++i) {
    const TCodeRange& range = gCode.Ranges[i];
    const std::uintptr_t end = range.End.load(std::memory_order_acquire);
    const std::uintptr_t begin = range.Begin.load(std::memory_order_acquire);
    // A return address may follow a call that ends its section.
    if (begin != 0 && address > begin && address <= end) return begin;
  }
  return 0;
}

// The loader's DLL notifications (ntdll, Vista and later; Wine has them).
struct TDllNotificationData {
  ULONG Flags;
  const void* FullDllName;
  const void* BaseDllName;
  void* DllBase;
  ULONG SizeOfImage;
};
constexpr ULONG kDllLoaded = 1;
constexpr ULONG kDllUnloaded = 2;
using TDllNotification = VOID(CALLBACK*)(ULONG reason, const TDllNotificationData* data, PVOID context);
using TLdrRegisterDllNotification = LONG(NTAPI*)(ULONG flags, TDllNotification notification, PVOID context,
                                                 PVOID* cookie);

VOID CALLBACK OnDllNotification(ULONG reason, const TDllNotificationData* data, PVOID) {
  const auto base = reinterpret_cast<std::uintptr_t>(data->DllBase);
  if (reason == kDllLoaded) AddModule(base);
  if (reason == kDllUnloaded) RemoveModule(base);
}

// Once per process: the notifications first, so that no module loaded or
// unloaded while the loaded ones are read is missed.
bool WatchModules() {
  bool notified = false;
  if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
    const auto registerNotification =
        reinterpret_cast<TLdrRegisterDllNotification>(
            reinterpret_cast<void*>(GetProcAddress(ntdll, "LdrRegisterDllNotification")));
    void* cookie = nullptr;
    notified = registerNotification != nullptr && registerNotification(0, OnDllNotification, nullptr, &cookie) >= 0;
  }
  HMODULE modules[1024];
  DWORD needed = 0;
  if (!K32EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &needed)) needed = 0;
  const DWORD count = std::min<DWORD>(needed / sizeof(HMODULE), DWORD{1024});
  AddModule(reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr)));
  for (DWORD i = 0; i < count; ++i) {
    // A reference of our own keeps the module from going while its ranges
    // are added; when that reference is the last one, its release removes
    // them again.
    HMODULE held = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | (notified ? 0 : GET_MODULE_HANDLE_EX_FLAG_PIN);
    if (!GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(modules[i]), &held)) continue;
    AddModule(reinterpret_cast<std::uintptr_t>(held));
    if (notified) FreeLibrary(held);
  }
  return notified;
}

// The thread's information block, at gs:0 (its Self field at gs:0x30).
// NtCurrentTeb reads the same, but GCC 12 sees an array read out of bounds
// in the compiler intrinsic it uses.
const NT_TIB* CurrentTib() noexcept {
  const NT_TIB* tib;
  asm("movq %%gs:0x30, %0" : "=r"(tib));
  return tib;
}

// --- Call instructions ------------------------------------------------------

// The length of an indirect call (FF /2) from its ModRM and SIB bytes.
unsigned IndirectCallLength(std::uint8_t modrm, std::uint8_t sib) {
  const unsigned mod = modrm >> 6, rm = modrm & 7;
  switch (mod) {
    case 0:
      if (rm == 4) return (sib & 7) == 5 ? 7 : 3;  // SIB, without base: disp32
      return rm == 5 ? 6 : 2;                       // RIP + disp32, or [reg]
    case 1:
      return rm == 4 ? 4 : 3;  // disp8
    case 2:
      return rm == 4 ? 7 : 6;  // disp32
    default:
      return 2;  // call reg
  }
}

// Whether the bytes before `address` (inside code starting at `codeStart`)
// end with a call: E8 rel32, or FF /2 in any of its forms (with or without
// a REX prefix before it).
bool FollowsCall(std::uintptr_t address, std::uintptr_t codeStart) noexcept {
  const std::uintptr_t available = address - codeStart;
  const auto at = [address](unsigned back) { return *reinterpret_cast<const std::uint8_t*>(address - back); };
  if (available >= 5 && at(5) == 0xE8) return true;
  for (unsigned length = 2; length <= 7 && length <= available; ++length) {
    if (at(length) != 0xFF) continue;
    const std::uint8_t modrm = at(length - 1);
    if (((modrm >> 3) & 7) != 2) continue;
    const std::uint8_t sib = length >= 3 ? at(length - 2) : 0;
    if (IndirectCallLength(modrm, sib) == length) return true;
  }
  return false;
}

// --- Modules and their maps -------------------------------------------------

// A reference to the module that holds an address, so that it stays while
// its map is read.
class THeldModule {
 public:
  explicit THeldModule(std::uintptr_t address) noexcept {
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(address), &FModule))
      FModule = nullptr;
  }
  ~THeldModule() {
    if (FModule != nullptr) FreeLibrary(FModule);
  }
  THeldModule(const THeldModule&) = delete;
  THeldModule& operator=(const THeldModule&) = delete;

  HMODULE Get() const { return FModule; }
  std::uintptr_t Base() const { return reinterpret_cast<std::uintptr_t>(FModule); }

 private:
  HMODULE FModule = nullptr;
};

std::wstring ModuleFileName(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The bytes of the module's ".addrmap" section; empty without one.
std::span<const std::uint8_t> MapSection(std::uintptr_t base) {
  const IMAGE_NT_HEADERS* nt = NtHeaders(base);
  if (nt == nullptr) return {};
  const std::uint64_t imageSize = nt->OptionalHeader.SizeOfImage;
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    if (std::memcmp(section->Name, ".addrmap", IMAGE_SIZEOF_SHORT_NAME) != 0) continue;
    const std::uint64_t size = section->Misc.VirtualSize != 0 ? section->Misc.VirtualSize : section->SizeOfRawData;
    if (section->VirtualAddress + size > imageSize) return {};
    return {reinterpret_cast<const std::uint8_t*>(base + section->VirtualAddress), static_cast<std::size_t>(size)};
  }
  return {};
}

std::wstring UnitOf(const std::wstring& sourceFile) {
  const std::size_t dot = sourceFile.rfind(L'.');
  return dot == std::wstring::npos ? sourceFile : sourceFile.substr(0, dot);
}

// --- The adapter ------------------------------------------------------------

constexpr std::size_t kMaxFrames = 4096;

class Win32StackWalker final : public StackWalker {
 public:
  Win32StackWalker() {
    static const bool watching = WatchModules();
    (void)watching;
  }

  // Not inlined: its own frame is where a scan from the caller starts.
  [[gnu::noinline]] std::vector<std::uintptr_t> CaptureStack(bool raw, unsigned skip,
                                                             std::uintptr_t stackPointer) noexcept override {
    std::vector<std::uintptr_t> frames;
    try {
      frames.reserve(64);
      if (!raw) {
        // This function's own frame is the first one the system reports.
        void* found[62];
        for (ULONG skipped = skip + 1; frames.size() < kMaxFrames;) {
          const USHORT count = RtlCaptureStackBackTrace(skipped, 62, found, nullptr);
          for (USHORT i = 0; i < count; ++i) frames.push_back(reinterpret_cast<std::uintptr_t>(found[i]));
          if (count < 62) break;
          skipped += count;
        }
        return frames;
      }

      const NT_TIB* tib = CurrentTib();
      const auto stackBase = reinterpret_cast<std::uintptr_t>(tib->StackBase);
      const auto stackLimit = reinterpret_cast<std::uintptr_t>(tib->StackLimit);
      // By default from the slot that holds this function's return address:
      // the first frame is the caller's.
      std::uintptr_t slot = stackPointer != 0 ? stackPointer
                                              : reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) + 8;
      slot = (slot + 7) & ~std::uintptr_t{7};
      if (slot < stackLimit || slot >= stackBase) return frames;  // not this thread's stack
      for (; slot + 8 <= stackBase && frames.size() < kMaxFrames; slot += 8) {
        std::uintptr_t value;
        std::memcpy(&value, reinterpret_cast<const void*>(slot), sizeof value);
        const std::uintptr_t codeStart = CodeRangeStart(value);
        if (codeStart == 0 || !FollowsCall(value, codeStart)) continue;
        if (skip > 0) {
          --skip;
          continue;
        }
        frames.push_back(value);
      }
    } catch (const std::bad_alloc&) {
    }
    return frames;
  }

  std::optional<TCodeLocation> Locate(std::uintptr_t address) noexcept override {
    try {
      const THeldModule module(address);
      if (module.Get() == nullptr) return std::nullopt;
      TCodeLocation where;
      where.ModuleName = ModuleFileName(module.Get());
      // A return address follows its call, which may end a function.
      const std::uintptr_t offset = address - 1 - module.Base();
      if (offset > 0xFFFFFFFFu) return where;
      const std::optional<TAddressMap> map = MapOf(module.Base());
      if (!map) return where;
      const std::optional<TMapLocation> found = map->Find(static_cast<std::uint32_t>(offset));
      if (!found) return where;
      where.ProcedureName = Utf8ToWide(found->Procedure);
      where.SourceFile = Utf8ToWide(found->SourceFile);
      where.UnitName = UnitOf(where.SourceFile);
      where.Line = found->Line;
      return where;
    } catch (...) {
      return std::nullopt;
    }
  }

  std::uintptr_t ModuleCodeOffset(std::uintptr_t address) noexcept override {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(address), &module))
      return address;
    return address - (reinterpret_cast<std::uintptr_t>(module) + 0x1000);
  }

 private:
  struct TMapKey {
    std::uintptr_t Base = 0;
    const std::uint8_t* Bytes = nullptr;
    std::size_t Size = 0;
    DWORD Stamp = 0;
    bool operator==(const TMapKey&) const = default;
  };

  // The checked map of the module at `base`, which the caller holds.
  std::optional<TAddressMap> MapOf(std::uintptr_t base) {
    const std::span<const std::uint8_t> bytes = MapSection(base);
    if (bytes.empty()) return std::nullopt;
    const TMapKey key{base, bytes.data(), bytes.size(), NtHeaders(base)->FileHeader.TimeDateStamp};
    // Another thread locating at the same time checks the map itself.
    std::unique_lock<std::mutex> lock(FLastLock, std::try_to_lock);
    if (lock.owns_lock() && FLastKey == key) return FLastMap;
    std::optional<TAddressMap> map = TAddressMap::Load(bytes);
    if (lock.owns_lock()) {
      FLastKey = key;
      FLastMap = map;
    }
    return map;
  }

  std::mutex FLastLock;
  TMapKey FLastKey;
  std::optional<TAddressMap> FLastMap;
};

}  // namespace

std::unique_ptr<StackWalker> MakeWin32StackWalker() { return std::make_unique<Win32StackWalker>(); }

}  // namespace ostrevin
