// Modules.h - port: executable modules, their version and string resources (part of the platform ports).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ostrevin {

class Modules {
 public:
  static constexpr const wchar_t* kPortName = L"Modules";
  virtual ~Modules() = default;
  // The full path of the running executable.
  virtual std::wstring ExecutableFileName() const = 0;
  // Loads the module as a data file (references not resolved), takes its
  // file name and releases it. Empty when it cannot be loaded.
  virtual std::wstring DataModuleFileName(std::wstring_view moduleName) const = 0;
  // The file's whole version resource; empty when it has none or it cannot
  // be read.
  virtual std::vector<std::uint8_t> VersionResource(std::wstring_view fileName) const = 0;
  // The running executable's string resource `id`; empty when it has none.
  virtual std::wstring ResourceString(unsigned id) const = 0;
  // The version the Wine layer names itself with ("8.0"); empty when the
  // process does not run under Wine or the layer does not say.
  virtual std::wstring WineLayerVersion() const = 0;
  // The name of the host's operating system as the Wine layer reports it
  // ("Linux", "Darwin"); empty when the process does not run under Wine or
  // the layer does not say.
  virtual std::wstring WineHostSystem() const = 0;
  // The host path the Wine layer gives a Windows path; empty when the process
  // does not run under Wine or the layer gives none.
  virtual std::wstring WineHostPath(std::wstring_view windowsPath) const = 0;
};

}  // namespace ostrevin
