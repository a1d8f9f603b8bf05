#pragma once
// Sounds by short name from "data/sounds.ini", each file loaded on first play and kept, with a
// rate limit for sounds that fire in bursts; and music lists by context from the game document.

#include <map>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

class Sound;

class SoundTable {
public:
    // The process-wide table (it exists before main and outlives the singletons).
    static SoundTable& Instance();

    // Adds the names of "data/sounds.ini" (a missing file adds none). Lines are split at
    // line feeds; every space and carriage return is dropped; "name=file", where a name that
    // starts with "#" is a comment and a later name wins.
    void Load();
    // Creates the sound of "data/sound/" + file unless the table has it.
    void LoadSound(const std::wstring& file);
    // Plays the named sound at the sound system's sound volume; a volume of exactly 0 plays
    // nothing. Null for volume 0 and for unknown names; the sound is the table's.
    Sound* PlaySound(const std::wstring& name, double volume);
    // The same, keeping the volume the channel had.
    void PlaySoundKeepVolume(const std::wstring& name, double volume);
    // Plays the named sound unless it started less than interval seconds ago on mClock; the
    // time is recorded even for an unknown name.
    void PlaySoundLimited(const std::wstring& name, float interval);
    // Deletes every sound (the game does so before the singletons go) and forgets them.
    void DeleteSounds();

    // Sound name to file name, relative to "data/sound/".
    std::map<std::wstring, std::wstring> mFiles;
    // File name to its sound, created on first play.
    std::map<std::wstring, Sound*> mSounds;
    // Sound name to mClock at its last start through PlaySoundLimited.
    std::map<std::wstring, float> mLastPlayed;
    // Seconds, advanced by the game every frame.
    float mClock = 0.0f;

private:
    // Loads the named sound when needed and starts it; null for an unknown name.
    Sound* Start(const std::wstring& name, bool setVolume);
};

extern SoundTable* gSoundTable;

// "data/music/" + track.
std::string MakeMusicPath(const std::string& track);

// Starts the music list of the context: the "tracks" attribute (entries separated by ",",
// trimmed, empty ones skipped) of the element named by the context under "Music" under the
// first element of the game document. Nothing happens when any of them is missing or the
// context is empty.
void PlayContextMusic(const tinyxml2::XMLDocument& gameDocument, const std::string& context);
