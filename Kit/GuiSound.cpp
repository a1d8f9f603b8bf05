/*
 * Sends interface sounds by name through a replaceable player; a null player or sound table means
 * silence.
 */
#include "Kit/GuiSound.h"

#include "Core/Sound/SoundTable.h"

namespace {

void PlayThroughTable(const std::wstring& name) {
    if (gSoundTable != nullptr) gSoundTable->PlaySound(name, -1.0);
}

}  // namespace

GuiSoundPlayer gGuiSoundPlayer = &PlayThroughTable;

void PlayGuiSound(const std::wstring& name) {
    if (gGuiSoundPlayer != nullptr) gGuiSoundPlayer(name);
}
