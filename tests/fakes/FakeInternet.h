// FakeInternet.h - in-memory WinInet and URL moniker ports for native tests.
//
// WinInet records every option and process proxy set and answers from what
// a test puts in: failing options, request values, error texts and the
// error dialog's answer. The URL moniker answers from a table of addresses
// (nothing for an address it does not know).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/UrlMoniker.h"
#include "platform/WinInet.h"

namespace ostrevin {

class FakeWinInet : public WinInet {
 public:
  struct TOptionSet {
    InternetHandle Handle;
    std::uint32_t Option;
    std::uint32_t Value;
  };
  struct TProxySet {
    std::uint32_t AccessType;
    std::string ProxyList;
    std::string BypassList;
  };
  struct TDialogCall {
    WindowHandle Parent;
    InternetHandle Request;
    std::int32_t ErrorCode;
    std::uint32_t Flags;
  };

  bool SetOption(InternetHandle handle, std::uint32_t option, std::uint32_t value) override {
    if (FailingOptions.count(option) != 0) {
      FLastError = FailureCode;
      return false;
    }
    Options.push_back({handle, option, value});
    return true;
  }
  bool SetProcessProxy(std::uint32_t accessType, std::string_view proxyList, std::string_view bypassList) override {
    Proxies.push_back({accessType, std::string(proxyList), std::string(bypassList)});
    return !ProxyFails;
  }
  std::uint32_t LastError() const override { return FLastError; }

  std::wstring QueryInfoString(InternetHandle request, std::uint32_t infoLevel) override {
    auto it = Info.find({request, infoLevel});
    return it == Info.end() ? std::wstring() : it->second;
  }
  std::wstring RequestUrl(InternetHandle request) override {
    auto it = Urls.find(request);
    return it == Urls.end() ? std::wstring() : it->second;
  }
  std::wstring ErrorText(std::int32_t errorCode) override {
    auto it = Texts.find(errorCode);
    return it == Texts.end() ? std::wstring() : it->second;
  }
  std::int32_t ErrorDialog(WindowHandle parent, InternetHandle request, std::int32_t errorCode,
                           std::uint32_t flags) override {
    Dialogs.push_back({parent, request, errorCode, flags});
    return DialogResult;
  }
  WindowHandle DesktopWindow() const override { return kDesktop; }

  static constexpr WindowHandle kDesktop = 0x10010;
  // Set-up.
  std::set<std::uint32_t> FailingOptions;
  std::uint32_t FailureCode = 12009;
  bool ProxyFails = false;
  std::map<std::pair<InternetHandle, std::uint32_t>, std::wstring> Info;
  std::map<InternetHandle, std::wstring> Urls;
  std::map<std::int32_t, std::wstring> Texts;
  std::int32_t DialogResult = 0;
  // What happened.
  std::vector<TOptionSet> Options;
  std::vector<TProxySet> Proxies;
  std::vector<TDialogCall> Dialogs;

 private:
  std::uint32_t FLastError = 0;
};

class FakeUrlMoniker : public UrlMoniker {
 public:
  std::optional<std::uint32_t> QueryUsesNetwork(std::wstring_view url) override {
    Asked.emplace_back(url);
    auto it = Answers.find(std::wstring(url));
    if (it == Answers.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::wstring, std::uint32_t> Answers;
  std::vector<std::wstring> Asked;
};

}  // namespace ostrevin
