#include "Platform/Bass/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>

namespace bass {

namespace {

std::size_t ReadCallback(void* buffer, std::size_t size, std::size_t count, void* data) {
    if (size == 0) return 0;
    return static_cast<ByteSource*>(data)->Read(buffer, size * count) / size;
}

int SeekCallback(void* data, ogg_int64_t offset, int whence) {
    auto* source = static_cast<ByteSource*>(data);
    std::int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<std::int64_t>(source->Position());
    else if (whence == SEEK_END) base = static_cast<std::int64_t>(source->Length());
    else if (whence != SEEK_SET) return -1;
    const std::int64_t target = base + offset;
    if (target < 0) return -1;
    return source->Seek(static_cast<std::uint64_t>(target)) ? 0 : -1;
}

long TellCallback(void* data) {
    return static_cast<long>(static_cast<ByteSource*>(data)->Position());
}

// A decoder of the source from its first byte; null when it holds no Vorbis stream.
OggVorbis_File* OpenFile(ByteSource& source) {
    if (!source.Seek(0)) return nullptr;
    auto* file = new OggVorbis_File;
    const ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    if (ov_open_callbacks(&source, file, nullptr, 0, callbacks) != 0) {
        delete file;  // a failed open has released what it allocated
        return nullptr;
    }
    return file;
}

void CloseFile(void* file) {
    if (file == nullptr) return;
    auto* vorbis = static_cast<OggVorbis_File*>(file);
    ov_clear(vorbis);
    delete vorbis;
}

}  // namespace

std::unique_ptr<VorbisDecoder> VorbisDecoder::Open(std::unique_ptr<ByteSource> source) {
    std::unique_ptr<VorbisDecoder> decoder(new VorbisDecoder(std::move(source)));
    OggVorbis_File* file = OpenFile(*decoder->mSource);
    if (file == nullptr) return nullptr;
    decoder->mFile = file;
    const vorbis_info* info = ov_info(file, -1);
    if (info == nullptr || info->channels < 1 || info->rate < 1) return nullptr;
    decoder->mSourceChannels = info->channels;
    decoder->mChannels = info->channels == 1 ? 1 : 2;
    decoder->mRate = static_cast<int>(info->rate);
    return decoder;
}

VorbisDecoder::~VorbisDecoder() { CloseFile(mFile); }

std::size_t VorbisDecoder::Read(float* out, std::size_t frames) {
    auto* file = static_cast<OggVorbis_File*>(mFile);
    if (file == nullptr) return 0;
    std::size_t done = 0;
    while (done < frames) {
        float** planes = nullptr;
        int section = 0;
        const int wanted = static_cast<int>(frames - done < 4096 ? frames - done : 4096);
        const long got = ov_read_float(file, &planes, wanted, &section);
        if (got == OV_HOLE) continue;  // a gap in the data: decoding goes on after it
        if (got <= 0) break;
        if (mSection >= 0 && section != mSection) {
            // A chained stream may change its format; only one that keeps it goes on.
            const vorbis_info* info = ov_info(file, section);
            if (info == nullptr || info->channels != mSourceChannels || info->rate != mRate) break;
        }
        mSection = section;
        mSamples.resize(static_cast<std::size_t>(got) * mSourceChannels);
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < mSourceChannels; ++c)
                mSamples[static_cast<std::size_t>(i) * mSourceChannels + c] = planes[c][i];
        FoldChannels(mSamples.data(), static_cast<std::size_t>(got), mSourceChannels,
                     out + done * mChannels);
        done += static_cast<std::size_t>(got);
    }
    return done;
}

bool VorbisDecoder::Rewind() {
    // A seek keeps state of the decoding so far, and a damaged file may then decode to other
    // samples: a looping track must play the same on every loop, so the stream is opened afresh.
    CloseFile(mFile);
    mSection = -1;
    mFile = OpenFile(*mSource);
    if (mFile == nullptr) return false;
    // The same bytes give the same format; anything else ends the track.
    const vorbis_info* info = ov_info(static_cast<OggVorbis_File*>(mFile), -1);
    return info != nullptr && info->channels == mSourceChannels && static_cast<int>(info->rate) == mRate;
}

}  // namespace bass
