/*
 * Maps short names to files and files to sounds, and hands music lists to the sound system. The
 * play methods apply their own test first, then meet in Start, which looks the name up in mFiles,
 * has LoadSound fill mSounds on first use and plays the result. Load fills mFiles, so names are
 * unknown until it has run.
 */
#include "Core/Sound/SoundTable.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/TextTokenizer.h"
#include "Core/File/FileManager.h"
#include "Core/Sound/Sound.h"
#include "Core/Sound/SoundSystem.h"

#include <tinyxml2.h>

#include <algorithm>

namespace {

SoundTable gTheSoundTable;

}  // namespace

SoundTable* gSoundTable = &gTheSoundTable;

SoundTable& SoundTable::Instance() { return *gSoundTable; }

void SoundTable::Load() {
    const std::string text = file::ReadTextFile(L"data/sounds.ini", nullptr);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Spaces go before the line is split, so "click = click 1.ogg" gives the name "click" and
        // the file "click1.ogg".
        std::erase_if(line, [](char c) { return c == ' ' || c == '\r'; });
        if (line.empty()) continue;
        base::TextTokenizer tokens(line.c_str(), '=', false);
        std::string name;
        std::string fileName;
        tokens.Next(&name);
        tokens.Next(&fileName);
        if (!name.empty() && name[0] == '#') continue;
        mFiles[base::ToWide(name, base::ENCODING_UTF8)] = base::ToWide(fileName, base::ENCODING_UTF8);
    }
}

void SoundTable::LoadSound(const std::wstring& file) {
    // Sounds are kept by file, so two names for one file share a sound, and playing either
    // restarts it.
    if (mSounds.count(file) != 0) return;
    mSounds[file] = SoundSystem::Instance().CreateSound(base::FromWide(L"data/sound/" + file, base::ENCODING_UTF8));
}

Sound* SoundTable::Start(const std::wstring& name, bool setVolume) {
    const auto found = mFiles.find(name);
    if (found == mFiles.end()) return nullptr;
    LoadSound(found->second);
    Sound* sound = mSounds[found->second];
    if (setVolume) sound->SetVolume(SoundSystem::Instance().GetSoundVolume(), 0.0f);
    sound->Play();
    return sound;
}

Sound* SoundTable::PlaySound(const std::wstring& name, double volume) {
    if (volume == 0.0) return nullptr;
    return Start(name, true);
}

void SoundTable::PlaySoundKeepVolume(const std::wstring& name, double volume) {
    if (volume == 0.0) return;
    Start(name, false);
}

void SoundTable::PlaySoundLimited(const std::wstring& name, float interval) {
    const auto last = mLastPlayed.find(name);
    if (last == mLastPlayed.end()) {
        mLastPlayed[name] = mClock;
    } else {
        // A refused call leaves the recorded time alone: with interval 0.5 and a start at 10.0, a
        // call at 10.3 is dropped and one at 10.5 plays.
        if (mClock - last->second < interval) return;
        last->second = mClock;
    }
    Start(name, true);
}

// Pointers handed out by PlaySound dangle after this. mFiles stays, so a later play creates the
// sound anew.
void SoundTable::DeleteSounds() {
    for (auto& [file, sound] : mSounds) delete sound;
    mSounds.clear();
}

std::string MakeMusicPath(const std::string& track) { return "data/music/" + track; }

void PlayContextMusic(const tinyxml2::XMLDocument& gameDocument, const std::string& context) {
    if (context.empty()) return;
    const tinyxml2::XMLElement* root = gameDocument.FirstChildElement();
    const tinyxml2::XMLElement* music = root != nullptr ? root->FirstChildElement("Music") : nullptr;
    const tinyxml2::XMLElement* entry = music != nullptr ? music->FirstChildElement(context.c_str()) : nullptr;
    const char* tracks = entry != nullptr ? entry->Attribute("tracks") : nullptr;
    if (tracks == nullptr) return;
    std::vector<std::string> list;
    base::TextTokenizer tokens(tracks, ',', true);
    std::string track;
    while (tokens.Next(&track)) list.push_back(MakeMusicPath(track));
    // A list without entries empties the playlist but leaves the current track playing.
    SoundSystem::Instance().SetMusicList(list);
}
