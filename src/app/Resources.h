// Resources.h - identifiers of the program's string resources (part of the main window module).
//
// Included by the resource script and by C++ code alike.
#pragma once

#define IDS_MAINFORM_CAPTION 1001
#define IDS_MAINFORM_LABEL1 1002
#define IDS_MAINFORM_LABEL2 1003

// The order in which dates are typed: "M", "D" and "Y" in any order.
#define IDS_DATE_ENTRY_ORDER 1004
// The program's icon: the executable's, and every form window class's.
#define IDI_OSTREVIN 1
