// libFuzzer entry over a pack archive mounted from a real file: the directory read through the
// file stream, then every listed entry opened and read whole through its window.
#include "Core/Base/Stream.h"
#include "Core/File/Archiver.h"
#include "tests/FuzzScratch.h"

#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gvtest::PutFuzzFile("data.dat", data, size);
    file::Archiver archive(L"data/", L"data.dat", nullptr);
    std::vector<std::wstring> names;
    archive.DoListFiles(L"", L"", L"", true, names, true);
    if (names.size() != archive.mDirectory.mEntries.size()) std::abort();
    std::vector<std::uint8_t> buffer;
    for (const std::wstring& name : names) {
        std::unique_ptr<base::Stream> stream(archive.OpenFile(name));
        if (!stream) std::abort();
        const std::uint32_t expected = archive.mDirectory.mEntries.at(name).mSize;
        if (stream->GetSize() != expected) std::abort();
        buffer.resize(std::size_t{expected} + 1);
        // Every listed entry lies inside the file and reads whole, and not a byte more.
        if (stream->Read(buffer.data(), expected + 1) != expected) std::abort();
    }
    std::vector<std::wstring> folders;
    archive.DoListFolders(L"", L"", L"", folders, true);
    for (const std::wstring& folder : folders) {
        if (!archive.DoFolderExists(folder)) std::abort();
    }
    return 0;
}
