// AnsiCodePage.h - port: the system's ANSI code page (part of the platform ports).
#pragma once

#include "core/TextEncoding.h"

namespace ostrevin {

class AnsiCodePage : public AnsiCodec {
 public:
  static constexpr const wchar_t* kPortName = L"AnsiCodePage";
  virtual ~AnsiCodePage() = default;
};

}  // namespace ostrevin
