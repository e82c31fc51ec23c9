// ConnectionSettingsDialogs_win.cpp - the connection settings windows plugged into the internet layer's hooks (part of VemLXVclUtils).
#include "internet/ConnectionSettingsDialogs_win.h"

#include "internet/AdvancedSettingsDialog_win.h"
#include "internet/ConnectionProblemDialog_win.h"
#include "internet/InternetPolicy.h"

namespace ostrevin {

void InstallConnectionSettingsDialogs() {
  RegisterFormDesign(ConnectionProblemFormDesign());
  RegisterFormDesign(AdvancedSettingsFormDesign());
  ConnectionProblemHook = RunConnectionProblemDialog;
  AdvancedSettingsHook = RunAdvancedSettingsDialog;
}

void RemoveConnectionSettingsDialogs() noexcept {
  ConnectionProblemHook = nullptr;
  AdvancedSettingsHook = nullptr;
  UnregisterFormDesign(kAdvancedFormClassName);
  UnregisterFormDesign(kConnectionFormClassName);
}

}  // namespace ostrevin
