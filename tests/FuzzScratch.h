#pragma once
// A folder of the fuzz program's own for harnesses whose reader takes a file, made on first use
// and removed at exit. Also the working directory, so that the file manager's relative paths
// ("data/sounds.ini") land in it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace gvtest {

inline const std::filesystem::path& FuzzScratch() {
    // Never destroyed: the clean-up at exit runs after static objects made later are gone.
    static const std::filesystem::path* const folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "gleamvale-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::filesystem::current_path(pattern);
        auto* made = new std::filesystem::path(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
            std::filesystem::remove_all(FuzzScratch(), ignored);
        });
        return made;
    }();
    return *folder;
}

// Writes bytes as name below the scratch folder (folders included).
inline void PutFuzzFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = FuzzScratch() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

}  // namespace gvtest
