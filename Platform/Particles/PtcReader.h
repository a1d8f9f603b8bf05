#pragma once
// Reads a ".ptc" document (FORMAT.md) from outside bytes. Every value is checked against the
// format's limits; the first fault fails the whole file with a message naming its line.

#include "Platform/Particles/ParticleFile.h"

#include <cstddef>
#include <string>

namespace magic {

// Limits that keep a hostile file from costing unbounded memory or time.
constexpr std::size_t kMaxFileBytes = 16u << 20;
constexpr std::size_t kMaxNameLength = 128;
constexpr std::size_t kMaxFolderDepth = 16;
constexpr std::size_t kMaxAtlases = 256;
constexpr std::size_t kMaxEmitters = 4096;
constexpr std::size_t kMaxTypesPerEmitter = 16;
constexpr std::size_t kMaxCurveKeys = 16;
constexpr std::uint32_t kMaxParticlesPerEmitter = 10000;
constexpr double kMaxDuration = 3600;
constexpr double kMaxInterval1 = 10;

// True with file filled in; false with error set ("line 12: ...").
bool ReadParticleFile(const void* data, std::size_t size, ParticleFile& file, std::string& error);

}  // namespace magic
