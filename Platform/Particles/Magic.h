#pragma once
// The particle-library calls the engine makes, over our own small particle engine.
//
// Files and emitters are integer ids (never pointers); 0 is the failure value of every
// handle-returning call. A file is parsed and copied whole when it is opened, so the caller may
// free its bytes at once; it then stays open for the run (Magic_CloseFile is ours, for tests
// and tools). Emitters are independent of their file once loaded: a duplicate owns its own
// timeline, particles, position and random state.
//
// Drawing reads one emitter at a time: Magic_CreateFirstRenderedParticlesList makes that
// emitter the current one, Magic_CreateNextRenderedParticlesList and
// Magic_GetNextParticleVertexes continue where the last call left off. Main thread only.
//
// The ".ptc" format is described in FORMAT.md next to this file.

#include <cstdint>

namespace magic {

using HM_FILE = std::int32_t;
using HM_EMITTER = std::uint32_t;

constexpr int MAGIC_SUCCESS = -1;
constexpr int MAGIC_ERROR = -2;

// Find modes: bit 0 emitters, bit 1 folders.
constexpr int MAGIC_FOLDER_EMITTER = 1;
constexpr int MAGIC_FOLDER_FOLDER = 2;
constexpr int MAGIC_FOLDER_ALL = MAGIC_FOLDER_EMITTER | MAGIC_FOLDER_FOLDER;

// Loop modes. 0: the timeline plays once, live particles finish, then the emitter ends.
// 1: the timeline starts again at interval 1 each time it reaches its end, keeping its
// particles. 2: the timeline stops at its end and the emitter keeps emitting at the rate of
// that last moment, forever.
constexpr int MAGIC_NOLOOP = 0;
constexpr int MAGIC_LOOP = 1;
constexpr int MAGIC_FOREVER = 2;

// Position modes. 0: the move takes the live particles along. 1: live particles stay where they
// are; the particles of the next update start along the way from the old to the new position.
constexpr int MAGIC_CHANGE_EMITTER_AND_PARTICLES = 0;
constexpr int MAGIC_CHANGE_EMITTER_ONLY = 1;

// Iteration state lives in the record, so walks of several folders may interleave.
struct MAGIC_FIND_DATA {
    std::uint32_t mode = 0;
    const char* name = nullptr;
    // Non-zero for an emitter, 0 for a folder.
    std::uint32_t emitter = 0;
    HM_FILE file = 0;
    std::int32_t folder = -1;
    std::uint32_t next = 0;
};

struct MAGIC_STATIC_ATLAS {
    // Image file name, relative to the particle file's folder.
    const char* file = nullptr;
    // The atlas's index, which is the texture id of its rendered lists.
    std::int32_t index = 0;
};

struct MAGIC_POSITION {
    float x = 0;
    float y = 0;
};

struct MAGIC_RENDERING {
    // Particles in this list; 0 when there are no more lists.
    std::uint32_t count = 0;
    // Index of the static atlas the particles' texture rectangles lie in.
    std::uint32_t texture_id = 0;
    // Non-zero: drawn with additive blending.
    std::uint32_t intense = 0;
};

// One particle: its four corners in winding order (top left, top right, bottom right, bottom
// left before rotation; y points down), then its colour.
struct MAGIC_PARTICLE_VERTEXES {
    float x1, y1, u1, v1;
    float x2, y2, u2, v2;
    float x3, y3, u3, v3;
    float x4, y4, u4, v4;
    // 0xAARRGGBB.
    std::uint32_t color;
};

// Parses size bytes of a ".ptc" document. A positive handle, or 0 when the bytes are no valid
// particle file (Magic_GetLastError says why).
HM_FILE Magic_OpenFileInMemory(const void* data, std::uint32_t size);
// Ours: forgets the file. Emitters loaded from it live on.
int Magic_CloseFile(HM_FILE file);
// Ours: why the last Magic_OpenFileInMemory failed, with the line of the document; "" after a
// success.
const char* Magic_GetLastError();

// "" selects the root, ".." the parent (the root stays the root), any other text the child
// folder of that name in the current folder.
int Magic_SetCurrentFolder(HM_FILE file, const char* path);
// The first item of the current folder that mode admits, or null. Names stay valid while the
// file is open.
const char* Magic_FindFirst(HM_FILE file, MAGIC_FIND_DATA* data, int mode);
const char* Magic_FindNext(HM_FILE file, MAGIC_FIND_DATA* data);
// A new emitter made from the emitter of that name in the current folder, 0 when there is none.
HM_EMITTER Magic_LoadEmitter(HM_FILE file, const char* name);
// The file's name attribute ("" without one).
const char* Magic_GetFileName(HM_FILE file);
bool Magic_HasTextures(HM_FILE file);
int Magic_GetStaticAtlasCount(HM_FILE file);
int Magic_GetStaticAtlas(HM_FILE file, int index, MAGIC_STATIC_ATLAS* atlas);

HM_EMITTER Magic_DuplicateEmitter(HM_EMITTER emitter);
int Magic_UnloadEmitter(HM_EMITTER emitter);

// On: Magic_Update moves the timeline by the time it is given. Off: the caller passes the
// emitter's own step (Magic_GetUpdateTime) each frame.
int Magic_SetInterpolationMode(HM_EMITTER emitter, bool mode);
bool Magic_IsInterpolationMode(HM_EMITTER emitter);
int Magic_SetLoopMode(HM_EMITTER emitter, int mode);
// Interrupted: no new particles; the emitter ends when the live ones have.
bool Magic_IsInterrupt(HM_EMITTER emitter);
int Magic_SetInterrupt(HM_EMITTER emitter, bool interrupt);
// Clears the particles and sets the timeline to its start.
int Magic_Stop(HM_EMITTER emitter);
// Back to the start of the timeline with no particles, not ended, not interrupted.
int Magic_Restart(HM_EMITTER emitter);
// The timeline lies at or past the start of interval 1 and the emitter has not ended.
bool Magic_InInterval(HM_EMITTER emitter);
// The timeline lies at or past the start of interval 1.
bool Magic_IsInterval1(HM_EMITTER emitter);
// Restarts and runs the timeline forward to the start of interval 1 in the emitter's own
// steps (speed scales those steps; file is unused).
int Magic_EmitterToInterval1(HM_EMITTER emitter, float speed, const char* file);

int Magic_SetEmitterPositionMode(HM_EMITTER emitter, int mode);
int Magic_SetEmitterPosition(HM_EMITTER emitter, const MAGIC_POSITION* position);
int Magic_GetEmitterPosition(HM_EMITTER emitter, MAGIC_POSITION* position);
// 0: every playing from the start gives the same particles (seeded from the file). Otherwise
// each start draws a new seed from one library-wide sequence.
int Magic_SetRandomMode(HM_EMITTER emitter, int mode);

// The emitter's own step in milliseconds.
double Magic_GetUpdateTime(HM_EMITTER emitter);
// Advances by time milliseconds (at most one second is simulated per call); false when the
// emitter has ended (or is unknown).
bool Magic_Update(HM_EMITTER emitter, double time);

// Makes emitter the current one for drawing and gives its first list (count 0: nothing to draw).
int Magic_CreateFirstRenderedParticlesList(HM_EMITTER emitter, MAGIC_RENDERING* rendering);
int Magic_CreateNextRenderedParticlesList(MAGIC_RENDERING* rendering);
// The next particle of the current list; MAGIC_ERROR (and a zeroed record) past its end.
int Magic_GetNextParticleVertexes(MAGIC_PARTICLE_VERTEXES* vertexes);

// Ours, for tests and tools: emitters alive in the library, and live particles of one.
std::uint32_t Magic_GetEmitterCount();
std::uint32_t Magic_GetParticleCount(HM_EMITTER emitter);

}  // namespace magic
