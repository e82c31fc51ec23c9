// Modules_win.cpp - the Modules port over the Win32 loader and version API (part of the platform ports).
#include "platform/Win32Adapters.h"

#include "platform/WinHandles_win.h"

#include <cstring>

namespace ostrevin {

namespace {

// The module's file name; empty when the loader has none.
std::wstring ModuleFileName(HMODULE module) {
  // Starts at MAX_PATH characters and doubles while the name fills the whole buffer, which means
  // it was cut short. For example, a 300-character path returns 260 on the first pass, the buffer
  // grows to 520, and the second pass returns 300, which is kept.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return buffer.substr(0, length);
    buffer.resize(buffer.size() * 2);
  }
}

// The first `maxBytes` bytes at most of a UTF-8 text; empty when they are
// not UTF-8.
std::wstring FromUtf8(const char* text, std::size_t maxBytes) {
  // Reads no further than `maxBytes` even when the text has no terminator. An empty text returns
  // early, before any conversion call.
  const std::size_t length = strnlen(text, maxBytes);
  if (length == 0) return {};
  // With MB_ERR_INVALID_CHARS, an invalid UTF-8 sequence makes the size 0, so the result is an
  // empty string rather than partly converted text.
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, static_cast<int>(length), wide.data(), size);
  return wide;
}

class Win32Modules : public Modules {
 public:
  std::wstring ExecutableFileName() const override { return ModuleFileName(nullptr); }

  std::wstring DataModuleFileName(std::wstring_view moduleName) const override {
    const std::wstring name(moduleName);
    // The module is only mapped to learn its file name; `module` holds it for this lookup alone.
    UniqueModule module(LoadLibraryExW(name.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module) return {};
    std::wstring fileName = ModuleFileName(module.Get());
    // A module mapped only as data has no loader entry, and so no file name,
    // unless the process had loaded it already; then its loaded image names it.
    if (fileName.empty()) fileName = ModuleFileName(GetModuleHandleW(name.c_str()));
    return fileName;
  }

  std::vector<std::uint8_t> VersionResource(std::wstring_view fileName) const override {
    const std::wstring name(fileName);
    DWORD handle = 0;
    // A size of 0 means the file has no version resource or cannot be read. Then, or when reading
    // fails, the block is emptied.
    const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &handle);
    std::vector<std::uint8_t> block(size);
    if (size == 0 || !GetFileVersionInfoW(name.c_str(), 0, size, block.data())) block.clear();
    return block;
  }

  std::wstring ResourceString(unsigned id) const override {
    // With a zero buffer size the loader hands out the resource in place.
    const wchar_t* text = nullptr;
    // With a zero buffer size, `text` receives a pointer to the resource itself, which is not
    // null-terminated, so only the returned length is copied.
    const int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 && text != nullptr ? std::wstring(text, static_cast<std::size_t>(length)) : std::wstring();
  }

  std::wstring WineLayerVersion() const override {
    // Wine's ntdll exports this; Windows' does not.
    using GetVersion = const char*(__cdecl*)();
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return {};
    // The export is cast through void* to reach the typed function pointer. On Windows' own ntdll
    // the lookup gives null.
    const auto get = reinterpret_cast<GetVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
    const char* version = get != nullptr ? get() : nullptr;
    if (version == nullptr) return {};
    return FromUtf8(version, 64);
  }

  std::wstring WineHostSystem() const override {
    using GetHostVersion = void(__cdecl*)(const char** sysname, const char** release);
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) return {};
    const auto get =
        reinterpret_cast<GetHostVersion>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_host_version")));
    if (get == nullptr) return {};
    const char* sysname = nullptr;
    const char* release = nullptr;
    get(&sysname, &release);
    // Only the system name is returned; `release` is requested because the export's signature
    // takes it.
    return sysname != nullptr ? FromUtf8(sysname, 64) : std::wstring();
  }

  std::wstring WineHostPath(std::wstring_view windowsPath) const override {
    // Wine's kernel32 exports this; the caller frees the result from the
    // process heap.
    using GetHostPath = char*(__cdecl*)(const wchar_t*);
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    if (kernel32 == nullptr) return {};
    const auto get =
        reinterpret_cast<GetHostPath>(reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_unix_file_name")));
    if (get == nullptr) return {};
    // The text is converted before the layer's buffer is freed, because the conversion reads that
    // buffer.
    char* path = get(std::wstring(windowsPath).c_str());
    if (path == nullptr) return {};
    std::wstring text = FromUtf8(path, 4096);
    HeapFree(GetProcessHeap(), 0, path);
    return text;
  }
};

class Win32Environment : public Environment {
 public:
  std::optional<std::wstring> Variable(std::wstring_view name) const override {
    const std::wstring variable(name);
    std::wstring buffer(256, L'\0');
    for (;;) {
      // Clearing the last error first separates a missing variable (nullopt) from one that exists
      // but is empty (""), since both return a length of 0.
      SetLastError(ERROR_SUCCESS);
      const DWORD length = GetEnvironmentVariableW(variable.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
      if (length == 0)
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::wstring>(L"");
      if (length < buffer.size()) return buffer.substr(0, length);
      // When the buffer is too small, `length` is the size needed including the terminator. For
      // example, a 300-character value first returns 301, the buffer grows to 301, and the next
      // pass returns 300.
      buffer.resize(length);
    }
  }
};

class Win32AnsiCodePage : public AnsiCodePage {
 public:
  std::string FromWide(std::wstring_view text) const override {
    // Empty input returns early, because the conversion calls fail on a zero length.
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    // The first call only measures the size; the second fills a buffer of exactly that size.
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
    return bytes;
  }

  std::wstring ToWide(std::string_view bytes) const override {
    if (bytes.empty()) return {};
    const int length = static_cast<int>(bytes.size());
    const int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, text.data(), size);
    return text;
  }
};

}  // namespace

// Each factory hands its caller sole ownership of a new adapter.
std::unique_ptr<Modules> MakeWin32Modules() { return std::make_unique<Win32Modules>(); }
std::unique_ptr<Environment> MakeWin32Environment() { return std::make_unique<Win32Environment>(); }
std::unique_ptr<AnsiCodePage> MakeWin32AnsiCodePage() { return std::make_unique<Win32AnsiCodePage>(); }

}  // namespace ostrevin
