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

}  // namespace data
