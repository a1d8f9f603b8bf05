#pragma once
// The interface's single-event sounds: a button's hover and click, a dialog's opening.

#include <string>

// Single-event interface sounds go through this player: the sound table by default, a
// recorder in tests.
using GuiSoundPlayer = void (*)(const std::wstring& name);
extern GuiSoundPlayer gGuiSoundPlayer;
void PlayGuiSound(const std::wstring& name);
