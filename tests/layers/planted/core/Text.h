// A building block that reaches up into a service.
#pragma once
#include <string>
#include "system/Registry.h"
