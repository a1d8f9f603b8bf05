// Feeds outside bytes to the particle file reader; a file it accepts is walked, its first
// emitters are played, run and drawn the way the engine does.

#include "Platform/Particles/Magic.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Visits one folder and recurses into its subfolders. The vector is passed by reference through
// the whole recursion, so the limit of four loaded emitters holds for the file and not per folder;
// the walk itself goes on after that, so later names are still read.
void Walk(magic::HM_FILE file, const char* folder, std::vector<magic::HM_EMITTER>& emitters) {
    magic::Magic_SetCurrentFolder(file, folder);
    magic::MAGIC_FIND_DATA find;
    for (const char* name = magic::Magic_FindFirst(file, &find, magic::MAGIC_FOLDER_ALL); name;
         name = magic::Magic_FindNext(file, &find)) {
        if (!find.emitter) {
            Walk(file, name, emitters);
        } else if (emitters.size() < 4) {
            if (const magic::HM_EMITTER emitter = magic::Magic_LoadEmitter(file, name)) emitters.push_back(emitter);
        }
    }
    // Steps back out of the folder entered at the top, so that the caller's remaining names are
    // looked up from its own folder again.
    magic::Magic_SetCurrentFolder(file, "..");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const magic::HM_FILE file = magic::Magic_OpenFileInMemory(data, static_cast<std::uint32_t>(size));
    // Zero or a negative handle means the reader refused the bytes. There is nothing to close
    // then, and 0 tells libFuzzer the run ended normally.
    if (file <= 0) return 0;
    std::vector<magic::HM_EMITTER> emitters;
    Walk(file, "", emitters);
    for (int i = 0; i < magic::Magic_GetStaticAtlasCount(file); ++i) {
        magic::MAGIC_STATIC_ATLAS atlas;
        magic::Magic_GetStaticAtlas(file, i, &atlas);
    }
    // A duplicate is played instead of the loaded emitter, which puts the copying code to work as
    // well. Both handles are unloaded before the file is closed.
    for (const magic::HM_EMITTER loaded : emitters) {
        const magic::HM_EMITTER emitter = magic::Magic_DuplicateEmitter(loaded);
        magic::Magic_SetRandomMode(emitter, 0);
        // The loop mode comes from the input length, so one input gives the same mode on each run:
        // 7 bytes give 7 % 3 = 1.
        magic::Magic_SetLoopMode(emitter, static_cast<int>(size % 3));
        magic::Magic_EmitterToInterval1(emitter, 1.0f, nullptr);
        const magic::MAGIC_POSITION position{12, 34};
        magic::Magic_SetEmitterPositionMode(emitter, 1);
        magic::Magic_SetEmitterPosition(emitter, &position);
        for (int frame = 0; frame < 3; ++frame) {
            magic::Magic_Update(emitter, 40);
            magic::MAGIC_RENDERING rendering;
            magic::Magic_CreateFirstRenderedParticlesList(emitter, &rendering);
            // The vertex call takes no emitter and reads from the list made last, so exactly count
            // calls are made before the next list is asked for. An empty list ends the frame.
            while (rendering.count != 0) {
                magic::MAGIC_PARTICLE_VERTEXES vertexes;
                for (std::uint32_t n = 0; n < rendering.count; ++n) magic::Magic_GetNextParticleVertexes(&vertexes);
                magic::Magic_CreateNextRenderedParticlesList(&rendering);
            }
        }
        magic::Magic_UnloadEmitter(emitter);
        magic::Magic_UnloadEmitter(loaded);
    }
    magic::Magic_CloseFile(file);
    return 0;
}
