// VersionFuzz.cpp - the version-block reader and version texts.
//
// Input (texts UTF-16 LE, see FuzzSupport.h): a query path, a version text,
// a string name and its value (each a length byte and its code units), then
// the rest as a version block, read as it is.
#include <cstdint>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "core/Exceptions.h"
#include "core/TextCompare.h"
#include "core/Version.h"
#include "core/VersionResource.h"
#include "fakes/VersionBlockBuilder.h"

using namespace ostrevin;

namespace {

bool SameValue(const std::optional<TVersionValue>& a, const std::optional<TVersionValue>& b) {
  if (!a || !b) return !a && !b;
  return a->FIsText == b->FIsText && a->FData == b->FData;
}

void Query(const Bytes& block, std::wstring_view path) {
  const std::optional<TVersionValue> value = QueryVersionValue(block, path);
  if (value) {
    FUZZ_CHECK(value->FData.size() <= block.size(), path);
    value->Text();
    DecodeFixedFileInfo(value->FData);
  }
  // Empty components are skipped and keys compare ignoring case.
  FUZZ_CHECK(SameValue(value, QueryVersionValue(block, L"\\" + std::wstring(path) + L"\\")), path);
  FUZZ_CHECK(SameValue(value, QueryVersionValue(block, FoldCase(path))), path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TFuzzInput in(data, size);
  const std::wstring path = in.ShortText();
  const std::wstring versionText = in.ShortText();
  const std::wstring name = in.ShortText();
  const std::wstring value = in.ShortText();
  const Bytes block = in.RestBytes();

  // Any bytes, at any path and the usual ones.
  for (std::wstring_view at : {std::wstring_view(path), std::wstring_view(L"\\"),
                               std::wstring_view(L"\\StringFileInfo\\040904b0\\ProductName"),
                               std::wstring_view(L"\\VarFileInfo\\Translation")})
    Query(block, at);

  // Version texts, and each style reading back as the parts it shows.
  TVersion version;
  try {
    version = StrToVersion(versionText);
  } catch (const ERangeError&) {
  }
  for (int style = 0; style <= 3; ++style) {
    TVersion shown = version;
    if (style >= 1) shown.FBuild = 0;
    if (style == 3) shown.FRelease = 0;
    FUZZ_CHECK(StrToVersion(VersionToStr(version, style)) == shown, versionText, VersionToStr(version, style));
  }

  // A well-formed block holds what it was built with.
  const Bytes built = VersionBlockBuilder().FileVersion(version).String(name, value).Build();
  const std::optional<TVersionValue> root = QueryVersionValue(built, L"\\");
  FUZZ_CHECK(root.has_value(), versionText);
  const std::optional<TVsFixedFileInfo> fixed = DecodeFixedFileInfo(root->FData);
  FUZZ_CHECK(fixed && VersionFromFixedInfo(fixed->FFileVersionMS, fixed->FFileVersionLS) == version, versionText);
  if (!name.empty() && name.find_first_of(std::wstring_view(L"\\\0", 2)) == std::wstring::npos) {
    const auto found = QueryVersionValue(built, L"\\StringFileInfo\\040904b0\\" + name);
    FUZZ_CHECK(found && found->FIsText && found->Text() == value + L'\0', name, value);
  }
  return 0;
}
