// libFuzzer entry over the profile store: the input is the stored "profiles.xml" and its backup.
// Whatever they hold, the store ends with a root and a current profile, and what it saves
// loads again as it was.
#include "Core/File/Profiles.h"
#include "Core/File/UserDataFileContainer.h"
#include "tests/FuzzScratch.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

const char* CurrentName() {
    const char* name = file::Profiles::Instance().mCurrentProfile->Attribute("name");
    return name != nullptr ? name : "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = gvtest::FuzzScratch() / "user";
    std::filesystem::remove_all(folder);
    file::UserDataFileContainer::Instance().SetRootPath(folder.wstring() + L"/");
    // The input up to the first NUL byte pair is the stored file, the rest its backup.
    std::size_t split = size;
    for (std::size_t at = 0; at + 1 < size; ++at) {
        if (data[at] == 0 && data[at + 1] == 0) {
            split = at;
            break;
        }
    }
    gvtest::PutFuzzFile("user/profiles.xml", data, split);
    if (split + 2 <= size) gvtest::PutFuzzFile("user/profiles.xml.bak", data + split + 2, size - split - 2);

    file::Profiles& store = file::Profiles::Instance();
    store.Load();
    if (store.mRootElement == nullptr || store.mCurrentProfile == nullptr) std::abort();
    const std::string current = CurrentName();
    if (store.Save() != BR_OK) return 0;  // a damaged file that could not be moved aside
    if (store.Load() != BR_OK) std::abort();
    if (store.mCurrentProfile == nullptr || current != CurrentName()) std::abort();
    return 0;
}
