// The one header allowed the Windows API header.
#pragma once
#include <Windows.h>
