/*
 * Reads a particle file through the file manager into memory, opens it in the particle library and
 * turns it into emitter templates keyed by name plus a list of atlas textures. Load checks each
 * step and hands the library's handle to LoadAtlases, which walks the folders with LoadFolder
 * before it appends the atlases. That order matters: the size of mAtlases at that moment is the
 * base index stored in the file's emitters. CreateEmitter copies a template, and GetAtlas looks up
 * an index in the combined list.
 */
#include "Core/Render/ParticleSystem.h"

#include "Core/Base/Encoding.h"
#include "Core/Base/Log.h"
#include "Core/Base/Stream.h"
#include "Core/File/FileInfo.h"
#include "Core/File/FileManager.h"
#include "Core/Render/ParticleEmitter.h"
#include "Core/Render/Render.h"
#include "Core/Render/TextureHandle.h"

#include <memory>
#include <vector>

namespace render {

namespace {

const wchar_t* const kParticleExtensions[] = {L"", L".ptc"};

// The library refuses deeper files; this only guards the recursion against a library that
// would not.
constexpr std::uint32_t kMaxFolderDepth = 64;

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::ParticleSystem(base::SingletoneRegistry& registry) : Singletone(registry) { SetInstance(this); }

ParticleSystem::~ParticleSystem() {
    // Another system may have become the instance in the meantime; its registration must survive
    // this one's end.
    if (sInstance == this) SetInstance(nullptr);
    for (auto& entry : mEmitters) delete entry.second;
    mEmitters.clear();
}

void ParticleSystem::Load(const std::string& name, Render* render) {
    const std::wstring path = base::ToWide(mFolder + name, base::ENCODING_UTF8);
    std::unique_ptr<file::FileInfo> info(
        file::FileManager::Instance().GetFileInfo(path, kParticleExtensions, 2));
    if (!info) {
        BR_LOG_ERROR(L"cannot find particle file %s\n") % path;
        return;
    }
    std::unique_ptr<base::Stream> stream(info->Open());
    if (!stream) {
        BR_LOG_ERROR(L"cannot open particle file %s\n") % info->mPath;
        return;
    }
    const std::uint32_t size = stream->GetSize();
    // The extra zero byte keeps data() non-null for an empty file and ends the content with a
    // terminator; the size given to the library does not count it.
    std::vector<char> bytes(static_cast<std::size_t>(size) + 1, '\0');
    const std::uint32_t read = size == 0 ? 0 : stream->Read(bytes.data(), size);
    if (read != size) {
        BR_LOG_ERROR(L"particle file %s: read %u of %u bytes\n") % info->mPath % read % size;
        return;
    }
    const magic::HM_FILE file = magic::Magic_OpenFileInMemory(bytes.data(), size);
    if (file <= 0) {
        BR_LOG_ERROR(L"particle file %s: %s\n") % info->mPath %
            base::ToWide(magic::Magic_GetLastError(), base::ENCODING_UTF8);
        return;
    }
    LoadAtlases(file, render);
}

void ParticleSystem::LoadAtlases(magic::HM_FILE file, Render* render) {
    if (file <= 0) return;
    // The file's atlases go after those of files loaded before; its emitters know where.
    LoadFolder(file, "", 0, static_cast<std::uint32_t>(mAtlases.size()));
    const int count = magic::Magic_GetStaticAtlasCount(file);
    for (int i = 0; i < count; ++i) {
        magic::MAGIC_STATIC_ATLAS atlas;
        TextureHandle* handle = nullptr;
        if (magic::Magic_GetStaticAtlas(file, i, &atlas) == magic::MAGIC_SUCCESS && atlas.file != nullptr) {
            // Names are ASCII in our files; UTF-8 keeps any other byte a real character.
            const std::wstring name = base::ToWide(mFolder + atlas.file, base::ENCODING_UTF8);
            // Reset on failure, so that nothing a failing GetTexture may have written ends up in
            // the list.
            if (render == nullptr || render->GetTexture(name, nullptr, &handle, nullptr) != BR_OK) handle = nullptr;
        }
        // Pushed on failure too, to keep later indices in step: after 3 earlier atlases, this
        // file's atlas 1 is entry 4 even when its atlas 0 failed.
        mAtlases.push_back(handle);
    }
}

void ParticleSystem::LoadFolder(magic::HM_FILE file, const std::string& path, std::uint32_t depth,
                                std::uint32_t atlasBase) {
    // Returns before the current folder is touched, so the caller's search goes on where it was.
    if (depth > kMaxFolderDepth) return;
    // The current folder belongs to the open file, not to this call: each level enters its folder
    // here and steps back with ".." at the end. The search position is a local of each level, so
    // it outlives the recursion.
    magic::Magic_SetCurrentFolder(file, path.c_str());
    magic::MAGIC_FIND_DATA find;
    for (const char* item = magic::Magic_FindFirst(file, &find, magic::MAGIC_FOLDER_ALL); item != nullptr;
         item = magic::Magic_FindNext(file, &find)) {
        const std::string name = item;
        if (find.emitter == 0) {
            LoadFolder(file, name, depth + 1, atlasBase);
            continue;
        }
        const magic::HM_EMITTER handle = magic::Magic_LoadEmitter(file, name.c_str());
        if (handle == 0) continue;
        magic::Magic_GetFileName(file);
        magic::Magic_HasTextures(file);
        auto* emitter = new ParticleEmitter(handle);
        emitter->mAtlasBase = atlasBase;
        // The later one of a name wins; the earlier template is unloaded, not leaked.
        ParticleEmitter*& slot = mEmitters[name];
        // A new name gets a null slot from operator[], for which the delete does nothing.
        delete slot;
        slot = emitter;
        if (mInterpolationMode != 0) magic::Magic_SetInterpolationMode(handle, mInterpolationMode == 1);
        magic::Magic_SetLoopMode(handle, mLoopMode);
    }
    magic::Magic_SetCurrentFolder(file, "..");
}

ParticleEmitter* ParticleSystem::CreateEmitter(const std::string& name) {
    const auto found = mEmitters.find(name);
    if (found == mEmitters.end()) return nullptr;
    return new ParticleEmitter(*found->second);
}

void ParticleSystem::ClearAtlases() {
    for (TextureHandle* handle : mAtlases) {
        // Atlases that failed to load are null entries and hold nothing to release.
        if (handle == nullptr) continue;
        handle->Release();
        delete handle;
    }
    mAtlases.clear();
}

TextureHandle* ParticleSystem::GetAtlas(std::uint32_t textureId) const {
    return textureId < mAtlases.size() ? mAtlases[textureId] : nullptr;
}

}  // namespace render
