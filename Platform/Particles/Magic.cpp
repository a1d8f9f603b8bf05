/*
 * Offers particle files and emitters to callers through numeric handles. A file is read from
 * memory, its folders are browsed through a current folder, and an emitter is created by name from
 * that folder; most of the other calls look up a handle and pass the work to Emitter. One Library
 * object holds the files, emitters, last error and a single drawing cursor. Drawing starts with
 * Magic_CreateFirstRenderedParticlesList, reads quads with Magic_GetNextParticleVertexes and moves
 * on with Magic_CreateNextRenderedParticlesList; starting on another emitter replaces the lists of
 * the previous one.
 */
#include "Platform/Particles/Magic.h"

#include "Platform/Particles/Emitter.h"
#include "Platform/Particles/PtcReader.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace magic {

namespace {

// Owns whatever the handles refer to. Handles start at 1 because 0 is what a failed open or load
// returns.
struct Library {
    std::map<HM_FILE, std::unique_ptr<ParticleFile>> files;
    std::map<HM_EMITTER, std::unique_ptr<Emitter>> emitters;
    HM_FILE nextFile = 1;
    HM_EMITTER nextEmitter = 1;
    std::string lastError;

    // The drawing cursor: the current emitter's lists and where the reading stands in them.
    std::vector<RenderedList> lists;
    // One element per particle, holding its four corners; RenderedList::first indexes into it.
    std::vector<MAGIC_PARTICLE_VERTEXES> vertexes;
    std::size_t list = 0;
    // Position within the current list, not within vertexes.
    std::uint32_t particle = 0;
};

// Never destroyed: singletons torn down at exit still unload their emitters here.
Library& Lib() {
    static Library* library = new Library;
    return *library;
}

// Null for an unknown handle. The pointer stays good while other files are opened or closed, until
// this one is closed.
ParticleFile* FindFile(HM_FILE file) {
    auto& files = Lib().files;
    const auto found = files.find(file);
    return found == files.end() ? nullptr : found->second.get();
}

Emitter* FindEmitter(HM_EMITTER emitter) {
    auto& emitters = Lib().emitters;
    const auto found = emitters.find(emitter);
    return found == emitters.end() ? nullptr : found->second.get();
}

HM_EMITTER Add(std::unique_ptr<Emitter> emitter) {
    Library& lib = Lib();
    // Ids are not reused while an emitter holds them; after 2^32 loads they wrap past 0.
    while (lib.nextEmitter == 0 || lib.emitters.count(lib.nextEmitter)) ++lib.nextEmitter;
    // Moving on at once means that an id just unloaded is not handed out again by the next load.
    const HM_EMITTER id = lib.nextEmitter++;
    lib.emitters.emplace(id, std::move(emitter));
    return id;
}

// The index counts into emitters or folders depending on the item's kind. The text is not copied,
// so callers should not keep it after closing the file.
const char* ItemName(const ParticleFile& file, const FolderItem& item) {
    return item.emitter ? file.emitters[item.index]->name.c_str() : file.folders[item.index].name.c_str();
}

// The next item at or after data->next that the record's mode admits.
const char* Advance(const ParticleFile& file, MAGIC_FIND_DATA* data) {
    // The record is in the caller's hands between calls, so its folder is checked again each time.
    if (data->folder < 0 || static_cast<std::size_t>(data->folder) >= file.folders.size()) return nullptr;
    const Folder& folder = file.folders[static_cast<std::size_t>(data->folder)];
    while (data->next < folder.items.size()) {
        // The position moves on before the mode is tested, so skipped items are not looked at
        // again and the next call resumes behind the item returned.
        const FolderItem& item = folder.items[data->next++];
        const int bit = item.emitter ? MAGIC_FOLDER_EMITTER : MAGIC_FOLDER_FOLDER;
        if (!(data->mode & static_cast<std::uint32_t>(bit))) continue;
        data->emitter = item.emitter ? 1 : 0;
        data->name = ItemName(file, item);
        return data->name;
    }
    // next stays at the end of the folder, so further calls with this record return null as well.
    data->name = nullptr;
    return nullptr;
}

// Describes the current list and rewinds to its first particle. Past the last list the caller gets
// a zeroed record, so a count of 0 can end its loop.
void FillList(MAGIC_RENDERING* rendering) {
    Library& lib = Lib();
    if (lib.list < lib.lists.size()) {
        const RenderedList& list = lib.lists[lib.list];
        rendering->count = list.count;
        rendering->texture_id = list.textureId;
        rendering->intense = list.intense ? 1 : 0;
    } else {
        *rendering = MAGIC_RENDERING{};
    }
    lib.particle = 0;
}

}  // namespace

HM_FILE Magic_OpenFileInMemory(const void* data, std::uint32_t size) {
    Library& lib = Lib();
    auto file = std::make_unique<ParticleFile>();
    // The file gets a handle only once it has been read successfully; on failure the partly filled
    // object is dropped.
    if (!ReadParticleFile(data, size, *file, lib.lastError)) return 0;
    // Keeps handles positive, apart from the 0 that reports failure.
    if (lib.nextFile <= 0) lib.nextFile = 1;
    const HM_FILE id = lib.nextFile++;
    lib.files.emplace(id, std::move(file));
    return id;
}

// Emitters already loaded from the file play on, since they share ownership of their templates.
int Magic_CloseFile(HM_FILE file) { return Lib().files.erase(file) ? MAGIC_SUCCESS : MAGIC_ERROR; }

// The text belongs to the library and can change with the next Magic_OpenFileInMemory, so copy it
// to keep it.
const char* Magic_GetLastError() { return Lib().lastError.c_str(); }

// Moves one level at a time: an empty path goes to the root, ".." to the parent, and anything else
// must equal the name of a direct subfolder. A path such as "a/b" is compared whole, not split. On
// an error the current folder is unchanged.
int Magic_SetCurrentFolder(HM_FILE handle, const char* path) {
    ParticleFile* file = FindFile(handle);
    if (!file || !path) return MAGIC_ERROR;
    if (path[0] == '\0') {
        file->currentFolder = 0;
        return MAGIC_SUCCESS;
    }
    Folder& current = file->folders[static_cast<std::size_t>(file->currentFolder)];
    if (std::strcmp(path, "..") == 0) {
        // The root has no parent; going up from there succeeds and stays put.
        if (current.parent >= 0) file->currentFolder = current.parent;
        return MAGIC_SUCCESS;
    }
    for (const FolderItem& item : current.items) {
        if (!item.emitter && file->folders[item.index].name == path) {
            file->currentFolder = static_cast<std::int32_t>(item.index);
            return MAGIC_SUCCESS;
        }
    }
    return MAGIC_ERROR;
}

const char* Magic_FindFirst(HM_FILE handle, MAGIC_FIND_DATA* data, int mode) {
    ParticleFile* file = FindFile(handle);
    if (!data) return nullptr;
    *data = MAGIC_FIND_DATA{};
    if (!file) return nullptr;
    data->mode = static_cast<std::uint32_t>(mode);
    data->file = handle;
    // The search remembers its folder, so a later Magic_SetCurrentFolder does not disturb it.
    data->folder = file->currentFolder;
    return Advance(*file, data);
}

const char* Magic_FindNext(HM_FILE handle, MAGIC_FIND_DATA* data) {
    ParticleFile* file = FindFile(handle);
    // A record begun on one file is refused for another, whose folder indices mean something else.
    if (!file || !data || data->file != handle) return nullptr;
    return Advance(*file, data);
}

// Searches the current folder only, not its subfolders, and takes the first emitter of that name.
// Each call makes a separate emitter with its own handle, at the start of its timeline.
HM_EMITTER Magic_LoadEmitter(HM_FILE handle, const char* name) {
    ParticleFile* file = FindFile(handle);
    if (!file || !name) return 0;
    for (const FolderItem& item : file->folders[static_cast<std::size_t>(file->currentFolder)].items) {
        if (item.emitter && file->emitters[item.index]->name == name) {
            return Add(std::make_unique<Emitter>(file->emitters[item.index]));
        }
    }
    return 0;
}

const char* Magic_GetFileName(HM_FILE handle) {
    const ParticleFile* file = FindFile(handle);
    return file ? file->name.c_str() : nullptr;
}

bool Magic_HasTextures(HM_FILE handle) {
    const ParticleFile* file = FindFile(handle);
    return file && !file->atlases.empty();
}

int Magic_GetStaticAtlasCount(HM_FILE handle) {
    const ParticleFile* file = FindFile(handle);
    return file ? static_cast<int>(file->atlases.size()) : 0;
}

int Magic_GetStaticAtlas(HM_FILE handle, int index, MAGIC_STATIC_ATLAS* atlas) {
    const ParticleFile* file = FindFile(handle);
    if (!file || !atlas || index < 0 || static_cast<std::size_t>(index) >= file->atlases.size()) return MAGIC_ERROR;
    // The name points into the file's own list and goes away with the file.
    atlas->file = file->atlases[static_cast<std::size_t>(index)].c_str();
    atlas->index = index;
    return MAGIC_SUCCESS;
}

HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER handle) {
    const Emitter* emitter = FindEmitter(handle);
    // The copy includes the random state, so given the same updates both play alike until one of
    // them is reset or changed.
    return emitter ? Add(std::make_unique<Emitter>(*emitter)) : 0;
}

// Lists already built for drawing hold their own vertexes and can still be read after this.
int Magic_UnloadEmitter(HM_EMITTER handle) { return Lib().emitters.erase(handle) ? MAGIC_SUCCESS : MAGIC_ERROR; }

int Magic_SetInterpolationMode(HM_EMITTER handle, bool mode) {
    Emitter* emitter = FindEmitter(handle);
    if (!emitter) return MAGIC_ERROR;
    emitter->mInterpolation = mode;
    return MAGIC_SUCCESS;
}

bool Magic_IsInterpolationMode(HM_EMITTER handle) {
    const Emitter* emitter = FindEmitter(handle);
    return emitter && emitter->mInterpolation;
}

int Magic_SetLoopMode(HM_EMITTER handle, int mode) {
    Emitter* emitter = FindEmitter(handle);
    // The range test relies on the loop modes being consecutive numbers from MAGIC_NOLOOP to
    // MAGIC_FOREVER.
    if (!emitter || mode < MAGIC_NOLOOP || mode > MAGIC_FOREVER) return MAGIC_ERROR;
    emitter->mLoopMode = mode;
    return MAGIC_SUCCESS;
}

bool Magic_IsInterrupt(HM_EMITTER handle) {
    const Emitter* emitter = FindEmitter(handle);
    return emitter && emitter->mInterrupt;
}

int Magic_SetInterrupt(HM_EMITTER handle, bool interrupt) {
    Emitter* emitter = FindEmitter(handle);
    if (!emitter) return MAGIC_ERROR;
    // Stops new particles while the live ones play out; once they are gone, the next Magic_Update
    // returns false. Clearing it before then resumes emission.
    emitter->mInterrupt = interrupt;
    return MAGIC_SUCCESS;
}

int Magic_Stop(HM_EMITTER handle) {
    Emitter* emitter = FindEmitter(handle);
    if (!emitter) return MAGIC_ERROR;
    // Removes the particles at once and rewinds, but leaves the interrupt flag as it was, unlike
    // Magic_Restart.
    emitter->Stop();
    return MAGIC_SUCCESS;
}

int Magic_Restart(HM_EMITTER handle) {
    Emitter* emitter = FindEmitter(handle);
    if (!emitter) return MAGIC_ERROR;
    emitter->Restart();
    return MAGIC_SUCCESS;
}

bool Magic_InInterval(HM_EMITTER handle) {
    const Emitter* emitter = FindEmitter(handle);
    return emitter && emitter->InInterval();
}

// Stays true after the emitter has ended, where Magic_InInterval turns false.
bool Magic_IsInterval1(HM_EMITTER handle) {
    const Emitter* emitter = FindEmitter(handle);
    return emitter && emitter->IsInterval1();
}

int Magic_EmitterToInterval1(HM_EMITTER handle, float speed, const char* /*file*/) {
    Emitter* emitter = FindEmitter(handle);
    if (!emitter) return MAGIC_ERROR;
    // Starts over first, so live particles and an interrupt are lost. A larger speed means coarser
    // warm-up steps; zero, negative or non-finite values count as 1.
    emitter->ToInterval1(speed);
    return MAGIC_SUCCESS;
}

int Magic_SetEmitterPositionMode(HM_EMITTER handle, int mode) {
    Emitter* emitter = FindEmitter(handle);
    if (!emitter || (mode != MAGIC_CHANGE_EMITTER_AND_PARTICLES && mode != MAGIC_CHANGE_EMITTER_ONLY)) return MAGIC_ERROR;
    // Takes effect from the next Magic_SetEmitterPosition; particles already moved stay where they
    // are.
    emitter->mPositionMode = mode;
    return MAGIC_SUCCESS;
}

int Magic_SetEmitterPosition(HM_EMITTER handle, const MAGIC_POSITION* position) {
    Emitter* emitter = FindEmitter(handle);
    if (!emitter || !position) return MAGIC_ERROR;
    emitter->SetPosition(position->x, position->y);
    return MAGIC_SUCCESS;
}

int Magic_GetEmitterPosition(HM_EMITTER handle, MAGIC_POSITION* position) {
    const Emitter* emitter = FindEmitter(handle);
    if (!emitter || !position) return MAGIC_ERROR;
    position->x = emitter->X();
    position->y = emitter->Y();
    return MAGIC_SUCCESS;
}

int Magic_SetRandomMode(HM_EMITTER handle, int mode) {
    Emitter* emitter = FindEmitter(handle);
    if (!emitter) return MAGIC_ERROR;
    // The running random sequence is not touched. The mode counts at the next reset, such as
    // Magic_Restart, where 0 selects the template's seed.
    emitter->mRandomMode = mode;
    return MAGIC_SUCCESS;
}

double Magic_GetUpdateTime(HM_EMITTER handle) {
    const Emitter* emitter = FindEmitter(handle);
    // In milliseconds, the unit Magic_Update takes.
    return emitter ? emitter->Template().step : 0.0;
}

bool Magic_Update(HM_EMITTER handle, double time) {
    Emitter* emitter = FindEmitter(handle);
    // False means either an unknown handle or an emitter that has ended.
    return emitter && emitter->Update(time);
}

int Magic_CreateFirstRenderedParticlesList(HM_EMITTER handle, MAGIC_RENDERING* rendering) {
    Library& lib = Lib();
    // Render appends, so the old lists must go first. Clearing before the lookup also leaves
    // nothing to read when the handle is unknown.
    lib.lists.clear();
    lib.vertexes.clear();
    lib.list = 0;
    const Emitter* emitter = FindEmitter(handle);
    if (emitter) emitter->Render(lib.lists, lib.vertexes);
    if (rendering) FillList(rendering);
    return emitter ? MAGIC_SUCCESS : MAGIC_ERROR;
}

int Magic_CreateNextRenderedParticlesList(MAGIC_RENDERING* rendering) {
    Library& lib = Lib();
    // The cursor stops one past the last list. With two lists the first call moves to the second
    // and succeeds; the next one reports an error and a zeroed record, as do later ones.
    if (lib.list < lib.lists.size()) ++lib.list;
    if (rendering) FillList(rendering);
    return lib.list < lib.lists.size() ? MAGIC_SUCCESS : MAGIC_ERROR;
}

int Magic_GetNextParticleVertexes(MAGIC_PARTICLE_VERTEXES* vertexes) {
    Library& lib = Lib();
    if (!vertexes) return MAGIC_ERROR;
    // Each list ends with an error and zeroed vertexes. A list with first 10 and count 3 yields
    // elements 10, 11 and 12, then the error, until the caller moves to the next list.
    if (lib.list >= lib.lists.size() || lib.particle >= lib.lists[lib.list].count) {
        *vertexes = MAGIC_PARTICLE_VERTEXES{};
        return MAGIC_ERROR;
    }
    *vertexes = lib.vertexes[lib.lists[lib.list].first + lib.particle++];
    return MAGIC_SUCCESS;
}

std::uint32_t Magic_GetEmitterCount() { return static_cast<std::uint32_t>(Lib().emitters.size()); }

std::uint32_t Magic_GetParticleCount(HM_EMITTER handle) {
    const Emitter* emitter = FindEmitter(handle);
    return emitter ? emitter->ParticleCount() : 0;
}

}  // namespace magic
