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

  // The Windows path of a host folder: under a mount, a drive's link in
  // the prefix, else drive Z.
  std::wstring WindowsFolder(std::wstring host) const {
    const std::wstring::size_type link = host.find(L"/dosdevices/");
    const auto mount = std::find_if(Mounts.begin(), Mounts.end(),
                                    [&](const auto& m) { return host.rfind(m.first, 0) == 0; });
    if (mount != Mounts.end()) {
      host = mount->second + host.substr(mount->first.size());
    } else if (link != std::wstring::npos && host.size() > link + 14 && host[link + 13] == L':') {
      host = std::wstring(1, static_cast<wchar_t>(std::towupper(host[link + 12]))) + L":" + host.substr(link + 14);
    } else {
      host = L"Z:" + host;
    }
    for (wchar_t& c : host)
      if (c == L'/') c = L'\\';
    return host;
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
      const std::wstring folder = WindowsFolder(command.substr(open + 1, slash + 1 - open - 1));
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
