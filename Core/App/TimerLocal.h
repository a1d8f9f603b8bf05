#pragma once
#include "Core/App/Win32/TimerLocalWin32.h"
