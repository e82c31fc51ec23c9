// StandinState_win.cpp - the stand-in MAPI provider's configuration, record file and memory.
#include "standin/mapi/StandinState_win.h"

#include <atomic>
#include <cstdlib>
#include <cwctype>
#include <iterator>
#include <mutex>

#include "core/TextEncoding.h"
#include "platform/WinHandles_win.h"

namespace ostrevin::standin {

namespace {

// Serialises appends to the record file across threads of this process, so blocks written by
// concurrent calls do not interleave.
std::mutex& FileLock() {
  static std::mutex lock;
  return lock;
}

// Uses the environment variable when it is set and fits the buffer, otherwise
// RegisteredConfigFile's answer. GetEnvironmentVariableW returns 0 when the variable is absent or
// empty. It returns the size it would need, which is at least the buffer's size, when the value is
// too long. Both cases fall back.
std::wstring ConfigFileName() {
  wchar_t buffer[MAX_PATH * 2];
  const DWORD length = GetEnvironmentVariableW(kConfigVariable, buffer, static_cast<DWORD>(std::size(buffer)));
  if (length > 0 && length < std::size(buffer)) return std::wstring(buffer, length);
  return RegisteredConfigFile();
}

// Strips whitespace as iswspace judges it at both ends, so a line ending in "\r\n" loses its "\r"
// and " LogonResult = 5 " becomes "LogonResult = 5".
std::wstring Trimmed(std::wstring_view text) {
  while (!text.empty() && std::iswspace(text.front())) text.remove_prefix(1);
  while (!text.empty() && std::iswspace(text.back())) text.remove_suffix(1);
  return std::wstring(text);
}

// Ordinal comparison that ignores case, so "logonresult" matches "LogonResult" whatever the
// current locale.
bool SameName(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// Base 0 lets the prefix choose: "0x80004005" is read as hexadecimal, "010" as octal and "10" as
// decimal. Text that starts with no digits gives 0, which is S_OK for the HRESULT settings.
std::uint32_t Number(const std::wstring& text) {
  return static_cast<std::uint32_t>(std::wcstoul(text.c_str(), nullptr, 0));
}

// The value as UTF-8, with "%" and the characters below U+0020 as %XX.
std::string Escaped(std::wstring_view value) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  for (const char c : WideToUtf8(value)) {
    const auto byte = static_cast<unsigned char>(c);
    // The escape works on UTF-8 bytes, so characters beyond ASCII, whose bytes are all 0x80 or
    // above, pass through unchanged. A tab becomes "%09" and "%" becomes "%25". This keeps each
    // key=value pair on one line and the escape reversible.
    if (byte < 0x20 || byte == '%') {
      text += '%';
      text += kHex[byte >> 4];
      text += kHex[byte & 0xF];
    } else {
      text += c;
    }
  }
  return text;
}

// Every buffer starts with this header; buffers from AllocateMore hang on
// their parent's list.
struct alignas(16) TBufferHeader {
  // Root mark, checked by AllocateMore and FreeBuffer in the header just before the pointer they
  // are given.
  static constexpr std::uint32_t kRoot = 0x5354414D;   // "MATS"
  // Mark of a buffer linked to a root; FreeBuffer refuses such a pointer, so it is freed only
  // together with its root.
  static constexpr std::uint32_t kMore = 0x4D524F4D;   // "MORM"
  // alignas(16) pads the header to 16 bytes, so the caller's memory just after it keeps calloc's
  // alignment up to 16 bytes.
  std::uint32_t Magic;
  // For a root, the most recently linked AllocateMore buffer; for a linked buffer, the next older
  // one; null ends the list.
  TBufferHeader* NextMore;
};

// Root buffers not yet freed, guarded by BufferLock; AllocateMore buffers are not counted because
// they go with their root.
long& LiveBufferCount() {
  static long count = 0;
  return count;
}

// Guards LiveBufferCount and every root's NextMore list.
std::mutex& BufferLock() {
  static std::mutex lock;
  return lock;
}

// Allocates one zero-filled block of header plus size bytes and stamps it. It returns the address
// just past the header and hands the header back so the caller can link it. A size of 0 still
// gives a distinct buffer.
void* NewBuffer(ULONG size, std::uint32_t magic, TBufferHeader** header) {
  auto* block = static_cast<TBufferHeader*>(std::calloc(1, sizeof(TBufferHeader) + size));
  if (block == nullptr) return nullptr;
  block->Magic = magic;
  block->NextMore = nullptr;
  *header = block;
  return block + 1;
}

// Atomic, so AddLiveObject and RemoveLiveObject need no lock; each returns the count after its
// change.
std::atomic<long>& LiveObjectCount() {
  static std::atomic<long> count{0};
  return count;
}

}  // namespace

// A later line for the same setting overrides an earlier one, Profile and DefaultProfile lines
// accumulate in file order, and unknown keys are ignored.
TConfig ReadConfig() {
  TConfig config;
  const std::wstring fileName = ConfigFileName();
  // An empty name means no configuration file, so every setting keeps its default.
  if (fileName.empty()) return config;
  std::string bytes;
  // The result is ignored: a file that cannot be read leaves bytes empty, the loop adds nothing
  // and the defaults stand.
  ReadWholeFile(fileName, bytes);
  // Drops a UTF-8 byte order mark so that it does not stick to the first key.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
  const std::wstring text = Utf8ToWide(bytes);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L'\n', start);
    // The last line may lack a newline and then runs to the end of the text.
    if (end == std::wstring::npos) end = text.size();
    const std::wstring line = Trimmed(std::wstring_view(text).substr(start, end - start));
    // Moves past the newline; after the last line this passes text.size() and ends the loop.
    start = end + 1;
    const std::size_t equals = line.find(L'=');
    // Lines are trimmed before this check, so indented '#' comments are skipped too.
    if (line.empty() || line.front() == L'#' || equals == std::wstring::npos) continue;
    // The split is at the first '=', so a value may itself contain '=': "RecordFile = C:\a=b.txt"
    // gives key "RecordFile" and value "C:\a=b.txt".
    const std::wstring key = Trimmed(std::wstring_view(line).substr(0, equals));
    const std::wstring value = Trimmed(std::wstring_view(line).substr(equals + 1));
    // Nothing removes duplicates, so one name can appear twice or several profiles can be marked
    // default.
    if (SameName(key, L"Profile")) config.Profiles.push_back({value, false});
    else if (SameName(key, L"DefaultProfile")) config.Profiles.push_back({value, true});
    else if (SameName(key, L"InitializeResult")) config.InitializeResult = static_cast<HRESULT>(Number(value));
    else if (SameName(key, L"LogonResult")) config.LogonResult = static_cast<HRESULT>(Number(value));
    else if (SameName(key, L"AdminProfilesResult")) config.AdminProfilesResult = static_cast<HRESULT>(Number(value));
    else if (SameName(key, L"SendMailResult")) config.SendMailResult = Number(value);
    else if (SameName(key, L"RecordFile")) config.RecordFile = value;
    else if (SameName(key, L"KeepAttachmentsIn")) config.KeepAttachmentsIn = value;
  }
  return config;
}

// A block starts with the escaped name in brackets, e.g. "[MAPILogonEx]\r\n", followed by one
// key=value line per Add.
TRecord::TRecord(std::wstring_view name) : FText("[" + Escaped(name) + "]\r\n") {}

TRecord& TRecord::Add(std::wstring_view key, std::wstring_view value) {
  FText += Escaped(key) + "=" + Escaped(value) + "\r\n";
  return *this;
}

TRecord& TRecord::AddHex(std::wstring_view key, std::uint32_t value) {
  wchar_t text[16];
  // Eight upper-case digits with leading zeros: 5 becomes "0x00000005". "0x" plus eight digits
  // plus the terminator fits the 16 characters.
  swprintf(text, std::size(text), L"0x%08X", value);
  return Add(key, text);
}

TRecord& TRecord::AddInt(std::wstring_view key, std::int64_t value) { return Add(key, std::to_wstring(value)); }

TRecord& TRecord::AddBytes(std::wstring_view key, std::string_view bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  // Only the key needs escaping; hex digits never do. For example, bytes 0x01 and 0xAB are written
  // as "01AB".
  FText += Escaped(key) + "=";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    FText += kHex[byte >> 4];
    FText += kHex[byte & 0xF];
  }
  FText += "\r\n";
  return *this;
}

void TRecord::Write(const TConfig& config) const {
  if (config.RecordFile.empty()) return;
  // The guard is declared before the handle, so the file is closed before the lock is released.
  const std::lock_guard<std::mutex> guard(FileLock());
  // OPEN_ALWAYS creates the file at the first write, and FILE_APPEND_DATA puts every block at its
  // end. A file that cannot be opened is silently skipped.
  const UniqueFileHandle file(CreateFileW(config.RecordFile.c_str(), FILE_APPEND_DATA,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  // The extra "\r\n" leaves a blank line between blocks.
  const std::string block = FText + "\r\n";
  DWORD written = 0;
  WriteFile(file.Get(), block.data(), static_cast<DWORD>(block.size()), &written, nullptr);
}

bool ReadWholeFile(const std::wstring& fileName, std::string& bytes) {
  bytes.clear();
  // Sharing read and write lets the file be read while another handle still has it open for
  // writing.
  const UniqueFileHandle file(CreateFileW(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  char chunk[4096];
  DWORD read = 0;
  for (;;) {
    // A failed read discards whatever was read so far, so the caller never sees a partial file.
    if (!ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr)) {
      bytes.clear();
      return false;
    }
    // A successful read of zero bytes marks the end of the file.
    if (read == 0) return true;
    bytes.append(chunk, read);
  }
}

std::wstring FromAnsi(const char* text) {
  // Null and "" both give empty text without calling the conversion.
  if (text == nullptr || *text == '\0') return {};
  // Passing -1 makes the measured length include the terminator, which the second call also
  // writes.
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
  // Cuts at the first null, which drops the terminator the conversion wrote.
  wide.resize(wcslen(wide.c_str()));
  return wide;
}

HRESULT AllocateBuffer(ULONG size, void** buffer) {
  if (buffer == nullptr) return E_INVALIDARG;
  TBufferHeader* header = nullptr;
  *buffer = NewBuffer(size, TBufferHeader::kRoot, &header);
  if (*buffer == nullptr) return E_OUTOFMEMORY;
  // Only the counter needs the lock; the allocation above runs outside it.
  const std::lock_guard<std::mutex> guard(BufferLock());
  ++LiveBufferCount();
  return S_OK;
}

HRESULT AllocateMore(ULONG size, void* parent, void** buffer) {
  if (buffer == nullptr || parent == nullptr) return E_INVALIDARG;
  // parent must be a pointer returned by AllocateBuffer; its header sits just before it and must
  // carry the root mark, so an AllocateMore buffer is refused as parent.
  auto* root = static_cast<TBufferHeader*>(parent) - 1;
  if (root->Magic != TBufferHeader::kRoot) return E_INVALIDARG;
  TBufferHeader* header = nullptr;
  *buffer = NewBuffer(size, TBufferHeader::kMore, &header);
  if (*buffer == nullptr) return E_OUTOFMEMORY;
  const std::lock_guard<std::mutex> guard(BufferLock());
  // Pushes the new buffer onto the front of the root's list under the lock, so concurrent
  // AllocateMore calls on one root keep the list whole.
  header->NextMore = root->NextMore;
  root->NextMore = header;
  return S_OK;
}

ULONG FreeBuffer(void* buffer) {
  // A null pointer is accepted and frees nothing.
  if (buffer == nullptr) return S_OK;
  auto* root = static_cast<TBufferHeader*>(buffer) - 1;
  // Only buffers from AllocateBuffer are freed; anything else is left alone.
  if (root->Magic != TBufferHeader::kRoot) return static_cast<ULONG>(E_INVALIDARG);
  const std::lock_guard<std::mutex> guard(BufferLock());
  // Frees the linked buffers first, newest first, then the root itself.
  for (TBufferHeader* more = root->NextMore; more != nullptr;) {
    TBufferHeader* next = more->NextMore;
    std::free(more);
    more = next;
  }
  root->Magic = 0;
  std::free(root);
  // Only roots are counted, so one FreeBuffer balances one AllocateBuffer however many buffers
  // hung on it.
  --LiveBufferCount();
  return S_OK;
}

long LiveBuffers() {
  const std::lock_guard<std::mutex> guard(BufferLock());
  return LiveBufferCount();
}

long AddLiveObject() { return ++LiveObjectCount(); }
long RemoveLiveObject() { return --LiveObjectCount(); }
long LiveObjects() { return LiveObjectCount(); }

// Returned by reference, so callers raise and lower it themselves; it has no lock or atomic of its
// own.
long& InitializeCount() {
  static long count = 0;
  return count;
}

}  // namespace ostrevin::standin
