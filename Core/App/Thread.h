#pragma once
#include "Core/App/Win32/ThreadWin32.h"
