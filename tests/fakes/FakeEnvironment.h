// FakeEnvironment.h - in-memory Environment and Modules ports for native tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/TextCompare.h"
#include "platform/Environment.h"
#include "platform/Modules.h"

namespace ostrevin {

// An environment whose variables live in a map keyed by FoldCase of the name, so Set, Unset and
// Variable with names that fold to the same key all reach one entry.
class FakeEnvironment : public Environment {
 public:
  // A name never set, or unset since, gives nullopt; a variable set to an empty string still comes
  // back as an empty value.
  std::optional<std::wstring> Variable(std::wstring_view name) const override {
    auto it = FVariables.find(FoldCase(name));
    if (it == FVariables.end()) return std::nullopt;
    return it->second;
  }
  // Replaces any earlier value stored under the same folded name.
  void Set(std::wstring_view name, std::wstring value) { FVariables[FoldCase(name)] = std::move(value); }
  // Erasing a name that is not there does nothing.
  void Unset(std::wstring_view name) { FVariables.erase(FoldCase(name)); }

 private:
  std::map<std::wstring, std::wstring> FVariables;
};

// Answers each lookup from a map or field that the setters below fill; an unknown key gives an
// empty string or an empty block rather than an error.
class FakeModules : public Modules {
 public:
  std::wstring ExecutableFileName() const override { return FExecutable; }
  std::wstring DataModuleFileName(std::wstring_view moduleName) const override {
    auto it = FModuleFiles.find(FoldCase(moduleName));
    return it == FModuleFiles.end() ? std::wstring() : it->second;
  }
  // Each call adds one to the read count before the lookup, so misses count as well; the counter
  // is mutable so that this const override can count.
  std::vector<std::uint8_t> VersionResource(std::wstring_view fileName) const override {
    ++FVersionReads;
    auto it = FVersionBlocks.find(FoldCase(fileName));
    return it == FVersionBlocks.end() ? std::vector<std::uint8_t>() : it->second;
  }

  // Resource ids are matched exactly, with no case folding.
  std::wstring ResourceString(unsigned id) const override {
    auto it = FStrings.find(id);
    return it == FStrings.end() ? std::wstring() : it->second;
  }
  std::wstring WineLayerVersion() const override { return FWineLayerVersion; }
  std::wstring WineHostSystem() const override { return FWineHostSystem; }
  std::wstring WineHostPath(std::wstring_view windowsPath) const override {
    auto it = FHostPaths.find(FoldCase(windowsPath));
    return it == FHostPaths.end() ? std::wstring() : it->second;
  }

  void SetExecutable(std::wstring path) { FExecutable = std::move(path); }
  void SetResourceString(unsigned id, std::wstring text) { FStrings[id] = std::move(text); }
  void SetWineLayerVersion(std::wstring version) { FWineLayerVersion = std::move(version); }
  void SetWineHostSystem(std::wstring system) { FWineHostSystem = std::move(system); }
  void SetWineHostPath(std::wstring_view windowsPath, std::wstring hostPath) {
    FHostPaths[FoldCase(windowsPath)] = std::move(hostPath);
  }
  void SetModuleFile(std::wstring_view moduleName, std::wstring path) { FModuleFiles[FoldCase(moduleName)] = std::move(path); }
  void SetVersionResource(std::wstring_view fileName, std::vector<std::uint8_t> block) {
    FVersionBlocks[FoldCase(fileName)] = std::move(block);
  }
  // How often a version resource was read.
  int VersionReads() const { return FVersionReads; }

 private:
  // What ExecutableFileName answers until SetExecutable replaces it.
  std::wstring FExecutable = L"C:\\Program Files\\Ostrevin\\ostrevin.exe";
  std::map<std::wstring, std::wstring> FModuleFiles;
  std::map<std::wstring, std::vector<std::uint8_t>> FVersionBlocks;
  mutable int FVersionReads = 0;
  std::map<unsigned, std::wstring> FStrings;
  std::wstring FWineLayerVersion;
  std::wstring FWineHostSystem;
  std::map<std::wstring, std::wstring> FHostPaths;
};

}  // namespace ostrevin
