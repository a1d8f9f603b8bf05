#pragma once
// Where a start without "--data_path" finds the game's content (data.dat or data/): in the
// program's own folder as it is built, or where an installation put it.

#include <string>
#include <vector>

namespace framework {

struct ContentFolder {
    // Where the program works: the first candidate holding data.dat (a file) or data/ (a
    // folder), else the program's own folder. "/" separators, one trailing "/".
    std::wstring mFolder;
    // False when no candidate holds content (the start-up then fails on the missing files).
    bool mFound = false;
    // Every folder looked at, in order, the chosen one last when one was found.
    std::vector<std::wstring> mTried;
};

// The candidates, in order: the program's folder; share/<name>/ beside the program's folder
// (<prefix>/bin/<name> finds <prefix>/share/<name>/, wherever the prefix was moved); then
// <entry>/<name>/ for each absolute entry of dataDirs, a list split at ':' like
// $XDG_DATA_DIRS ("/usr/local/share:/usr/share" when empty). name is the program's file name.
ContentFolder FindContentFolder(const std::wstring& programFolder, const std::wstring& name,
                                const std::wstring& dataDirs);

}  // namespace framework
