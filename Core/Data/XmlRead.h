#pragma once
// Parsing of XML documents read from memory or from a stream; failures are logged with the
// source's name and tinyxml2's error, and leave the document empty.

#include "Core/Base/Result.h"
#include "Core/Base/Stream.h"

#include <tinyxml2.h>

#include <cstddef>
#include <string>

namespace data {

BRResultEnum ParseXml(tinyxml2::XMLDocument& document, const char* text, std::size_t length,
                      const std::wstring& sourceName);
// Reads the whole stream first; a short read is a failure.
BRResultEnum ParseXml(tinyxml2::XMLDocument& document, base::Stream& stream, const std::wstring& sourceName);
// Finds path through the file manager (no candidate extensions, mounted archives included),
// reads and parses it. found (may be null) tells a missing file from a broken one; a missing
// file is not logged here.
BRResultEnum LoadXml(tinyxml2::XMLDocument& document, const std::wstring& path, bool* found);

}  // namespace data
