// A portable service that includes a Win32 header and <windows.h>.
#pragma once
#include "core/Text.h"
#include "platform/WinApi_win.h"
#include <Windows.h>
