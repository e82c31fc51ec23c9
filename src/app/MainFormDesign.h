// MainFormDesign.h - the design of TForm1, the main window (part of the main window module).
#pragma once

#include "forms/FormDesign.h"

namespace ostrevin {

// The design of TForm1: its resource, registered once before it is created.
FormDesign MainFormDesign();

}  // namespace ostrevin
