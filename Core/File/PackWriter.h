#pragma once
// Writing a folder as a pack archive (the format of ArchiveHeader.h), for the pack tool and
// the build's content step.

#include "Core/Base/Result.h"

#include <string>

namespace file {

// Packs every file below sourceFolder (loose files only, no mount table) into archivePath.
// Names are relative to the folder with '/' between folders and sorted by UTF-16 units. The
// archive is written under archivePath + ".part" and renamed into place only when complete, so
// a failure leaves any earlier archive as it was and no partial archive behind. BR_FAIL, with
// one log line naming the file, for: a folder that cannot be listed (also a missing
// sourceFolder), a symbolic link anywhere below the folder (links are
// never followed), a name the reader would refuse, a file of 4 GiB or more or an archive that
// would pass the 32-bit offsets, a file that cannot be opened, a file whose size changed since
// it was listed, a short read or write, or a failed close or rename.
BRResultEnum WritePackArchive(const std::wstring& sourceFolder, const std::wstring& archivePath);

}  // namespace file
