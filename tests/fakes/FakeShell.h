// FakeShell.h - the shell's folder browser and ShellExecute for native tests.
//
// Answers every folder request with Answer (nothing: the user cancelled)
// and records the requests; OnBrowse runs first, while the dialog would be
// open. Every Execute is recorded and answered with ExecuteResult (42, a
// success, unless a test says otherwise).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Shell.h"

namespace ostrevin {

// One call of Shell::Execute, as the shell received it.
struct FakeShellExecute {
  WindowHandle Owner = 0;
  std::wstring Verb;
  std::wstring FileName;
  std::wstring Parameters;
  std::wstring Folder;
  int ShowCmd = 0;
};

class FakeShell : public Shell {
 public:
  std::optional<std::wstring> BrowseForFolder(const TFolderBrowseRequest& request) override {
    Requests.push_back(request);
    if (OnBrowse) OnBrowse();
    return Answer;
  }

  std::int32_t Execute(WindowHandle owner, std::wstring_view verb, std::wstring_view fileName,
                       std::wstring_view parameters, std::wstring_view folder, int showCmd) override {
    Executed.push_back({owner, std::wstring(verb), std::wstring(fileName), std::wstring(parameters),
                        std::wstring(folder), showCmd});
    return ExecuteResult;
  }

  std::optional<std::wstring> Answer;
  std::function<void()> OnBrowse;
  std::vector<TFolderBrowseRequest> Requests;

  std::int32_t ExecuteResult = 42;
  std::vector<FakeShellExecute> Executed;
};

}  // namespace ostrevin
