#include "Core/Sound/SoundFileProcs.h"

#include "Core/Base/Stream.h"

namespace {

void SoundFileClose(void*) {}

bass::QWORD SoundFileLength(void* user) { return static_cast<base::Stream*>(user)->GetSize(); }

bass::DWORD SoundFileRead(void* buffer, bass::DWORD length, void* user) {
    return static_cast<base::Stream*>(user)->Read(buffer, length);
}

bass::BOOL SoundFileSeek(bass::QWORD offset, void* user) {
    // Engine streams hold at most 4 GiB: only the low 32 bits can name a position in one.
    const auto low = static_cast<std::uint32_t>(offset);
    const std::int32_t position =
        static_cast<base::Stream*>(user)->Seek(static_cast<std::int32_t>(low), base::kSeekBegin);
    return static_cast<bass::QWORD>(static_cast<std::uint32_t>(position)) == offset ? bass::TRUE : bass::FALSE;
}

}  // namespace

const bass::BASS_FILEPROCS SoundFileProcs = {SoundFileClose, SoundFileLength, SoundFileRead, SoundFileSeek};
