// FakeSimpleMapi.h - a mail client that keeps the messages handed to it.
#pragma once

#include "platform/SimpleMapi.h"

namespace ostrevin {

class FakeSimpleMapi final : public SimpleMapi {
 public:
  struct TCall {
    TSimpleMapiMessage Message;
    WindowHandle Parent = 0;
    std::uint32_t Flags = 0;
  };
  // Every call, oldest first.
  std::vector<TCall> Calls;
  // What every call answers.
  std::uint32_t Result = 0;

  std::uint32_t SendMail(const TSimpleMapiMessage& message, WindowHandle parent, std::uint32_t flags) override {
    Calls.push_back({message, parent, flags});
    return Result;
  }
};

}  // namespace ostrevin
