#pragma once
// The particle effects of the game: one particle file opened in the particle library, every
// emitter in it as a template by name, and the file's static atlases as textures whose index
// is the library's texture id.

#include "Core/Base/Singletone.h"

#include "Platform/Particles/Magic.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace render {

class ParticleEmitter;
class Render;
class TextureHandle;

class ParticleSystem : public base::Singletone<ParticleSystem> {
public:
    ParticleSystem();
    // Registers with the given registry instead (tests build their own); while it lives it is
    // the instance emitters draw with.
    explicit ParticleSystem(base::SingletoneRegistry& registry);
    // Unloads the templates. The atlas handles are released by ClearAtlases, which must run
    // while the renderer lives.
    ~ParticleSystem() override;

    static ParticleSystem* CreateInstance() { return new ParticleSystem; }
    static ParticleSystem* CreateSingleton() { return CreateInstance(); }

    // Loads the file folder + name (tried as it is, then with ".ptc"): its emitters and atlases.
    // A file that is missing, short or no particle file is logged and loads nothing.
    void Load(const std::string& name, Render* render);
    // A new playable copy of the template of exactly that name, which the caller owns; null
    // when there is none.
    ParticleEmitter* CreateEmitter(const std::string& name);
    // Releases and deletes every atlas handle.
    void ClearAtlases();
    // The texture at an index of the atlas list; null when the atlas is missing or failed to load.
    TextureHandle* GetAtlas(std::uint32_t textureId) const;

    // Prefix of the particle file's path and of its atlas images ("data/fx/").
    std::string mFolder;
    // The loaded templates, owned; never played themselves.
    std::map<std::string, ParticleEmitter*> mEmitters;
    // Every loaded file's atlases in load order; an emitter's texture id t is entry
    // mAtlasBase + t. An atlas that could not be loaded keeps its place as null.
    std::vector<TextureHandle*> mAtlases;
    // 0 keeps each emitter's own interpolation setting; otherwise on for 1, off for others.
    std::int32_t mInterpolationMode = 1;
    // Given to every loaded emitter.
    std::int32_t mLoopMode = 0;

private:
    void LoadAtlases(magic::HM_FILE file, Render* render);
    void LoadFolder(magic::HM_FILE file, const std::string& path, std::uint32_t depth, std::uint32_t atlasBase);
};

}  // namespace render
