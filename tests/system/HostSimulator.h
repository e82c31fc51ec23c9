// HostSimulator.h - plays the host beneath Wine for the host-script tests.
//
// Installed as the host-script wait: at each pause it advances the fake
// clock and answers every script started since, writing the output and the
// completion marker (with the exit status) beside it, as the wrapper on the
// host would. It finds the script's folder from the wrapper's host path in
// the command line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "fakes/FakePlatform.h"
#include "system/HostScripts.h"

namespace ostrevin {

class HostSimulator {
 public:
  struct Run {
    std::wstring Name;
    std::wstring Folder;  // where its files are, as Windows sees it
    std::string Script;   // the script file as the host reads it; empty for another program
    std::string Wrapper;
  };

  explicit HostSimulator(FakePlatform& platform) : FPlatform(platform) {
    SetHostScriptSleep([this](std::uint32_t milliseconds) { Pause(milliseconds); });
  }
  ~HostSimulator() { SetHostScriptSleep({}); }

  // The output of a script; none by default.
  std::function<std::string(const std::wstring& name, const std::string& script)> Answer;
  // Host folders (with their trailing "/") that a drive's link resolves
  // to, and the drive's root ("C:/").
  std::vector<std::pair<std::wstring, std::wstring>> Mounts;
  // The exit status of a run; 0 by default.
  std::function<std::uint32_t(const std::wstring& name)> ExitCode;
  // Scripts of these names never finish.
  std::set<std::wstring> Hanging;
  std::vector<Run> Runs;
  std::uint32_t Slept = 0;

 private:
  static std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

  // The Windows path of a host folder that holds the wrapper of run Name: a
  // host folder can be reached under a mount, through a drive's link in the
  // prefix, or on drive Z.
  std::wstring WindowsFolder(const std::wstring& host, const std::wstring& name) const {
    std::vector<std::wstring> candidates;
    for (const auto& [hostFolder, root] : Mounts)
      if (host.rfind(hostFolder, 0) == 0) candidates.push_back(root + host.substr(hostFolder.size()));
    const std::wstring::size_type link = host.find(L"/dosdevices/");
    if (link != std::wstring::npos && host.size() > link + 14 && host[link + 13] == L':')
      candidates.push_back(std::wstring(1, static_cast<wchar_t>(std::towupper(host[link + 12]))) + L":" +
                           host.substr(link + 14));
    candidates.push_back(L"Z:" + host);
    for (std::wstring& folder : candidates) {
      for (wchar_t& c : folder)
        if (c == L'/') c = L'\\';
      if (FPlatform.Files.FileExists(folder + name + L".run.sh")) return folder;
    }
    return candidates.back();
  }

  void Pause(std::uint32_t milliseconds) {
    Slept += milliseconds;
    FPlatform.Ticks.Advance(milliseconds);
    const auto& started = FPlatform.Programs.Runs();
    for (; FHandled < started.size(); ++FHandled) {
      // /bin/sh "<host folder>/<name>.run.sh"
      const std::wstring& command = started[FHandled].CommandLine;
      const auto open = command.find(L'"');
      const auto slash = command.rfind(L'/');
      const auto end = command.rfind(L".run.sh");
      const std::wstring name = command.substr(slash + 1, end - slash - 1);
      const std::wstring folder = WindowsFolder(command.substr(open + 1, slash + 1 - open - 1), name);
      Run& run = Runs.emplace_back();
      run.Name = name;
      run.Folder = folder;
      // A host program other than a shell script has no script file.
      try {
        run.Script = Text(FPlatform.Files.ReadAllBytes(folder + name + L".sh"));
      } catch (const EFOpenError&) {
      }
      run.Wrapper = Text(FPlatform.Files.ReadAllBytes(folder + name + L".run.sh"));
      if (Hanging.count(name)) continue;
      const std::string output = Answer ? Answer(name, run.Script) : std::string();
      FPlatform.Files.AddFile(folder + name + L".out", Bytes(output.begin(), output.end()));
      const std::string status = std::to_string(ExitCode ? ExitCode(name) : 0u) + "\n";
      FPlatform.Files.AddFile(folder + name + L".done", Bytes(status.begin(), status.end()));
    }
  }

  FakePlatform& FPlatform;
  std::size_t FHandled = 0;
};

}  // namespace ostrevin
