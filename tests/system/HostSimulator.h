// HostSimulator.h - plays the host beneath Wine for the host-script tests.
//
// Installed as the host-script wait: at each pause it advances the fake
// clock and answers every script started since, writing the output and the
// completion marker beside it, as the wrapper on the host would.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fakes/FakePlatform.h"
#include "system/HostScripts.h"

namespace ostrevin {

class HostSimulator {
 public:
  struct Run {
    std::wstring Name;
    std::string Script;   // the script file as the host reads it
    std::string Wrapper;
  };

  HostSimulator(FakePlatform& platform, std::wstring temp) : Temp(std::move(temp)), FPlatform(platform) {
    SetHostScriptSleep([this](std::uint32_t milliseconds) { Pause(milliseconds); });
  }
  ~HostSimulator() { SetHostScriptSleep({}); }

  // The folder the scripts are written to.
  std::wstring Temp;
  // The output of a script; none by default.
  std::function<std::string(const std::wstring& name, const std::string& script)> Answer;
  // Scripts of these names never finish.
  std::set<std::wstring> Hanging;
  std::vector<Run> Runs;
  std::uint32_t Slept = 0;

 private:
  static std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

  void Pause(std::uint32_t milliseconds) {
    Slept += milliseconds;
    FPlatform.Ticks.Advance(milliseconds);
    const auto& started = FPlatform.Programs.Runs();
    for (; FHandled < started.size(); ++FHandled) {
      const std::wstring& command = started[FHandled].CommandLine;
      const auto slash = command.rfind(L'/');
      const auto end = command.rfind(L".run.sh");
      const std::wstring name = command.substr(slash + 1, end - slash - 1);
      Run& run = Runs.emplace_back();
      run.Name = name;
      run.Script = Text(FPlatform.Files.ReadAllBytes(Temp + name + L".sh"));
      run.Wrapper = Text(FPlatform.Files.ReadAllBytes(Temp + name + L".run.sh"));
      if (Hanging.count(name)) continue;
      const std::string output = Answer ? Answer(name, run.Script) : std::string();
      FPlatform.Files.AddFile(Temp + name + L".out", Bytes(output.begin(), output.end()));
      FPlatform.Files.AddFile(Temp + name + L".done", Bytes{'0', '\n'});
    }
  }

  FakePlatform& FPlatform;
  std::size_t FHandled = 0;
};

}  // namespace ostrevin
