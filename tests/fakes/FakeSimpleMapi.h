// FakeSimpleMapi.h - a mail client that keeps the messages handed to it.
#pragma once

#include "platform/SimpleMapi.h"

namespace ostrevin {

class FakeSimpleMapi final : public SimpleMapi {
 public:
  std::vector<TSimpleMapiMessage> Sent;
  std::vector<std::uint32_t> Flags;
  std::uint32_t Result = 0;

  std::uint32_t SendMail(const TSimpleMapiMessage& message, std::uint32_t flags) override {
    Sent.push_back(message);
    Flags.push_back(flags);
    return Result;
  }
};

}  // namespace ostrevin
