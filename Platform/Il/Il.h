#pragma once
// The image-library stand-in: the calls and constants the engine's image decoder uses, over
// libpng, libjpeg-turbo and giflib, with BMP and TGA read here. Every image is decoded into
// 8-bit RGBA rows in the file's own row order; the origin query says which way up they are.
//
// Failures are pushed onto an error stack that ilGetError pops, newest first, until it answers
// IL_NO_ERROR. The stack outlives ilShutDown, so a caller empties it before a load of its own.
// Decoding is bounded: sizes above kMaxImageSide or kMaxImagePixels are refused before any
// pixel is allocated, and no decoder reads past the buffer it is given.

#include <cstdint>

namespace il {

using ILuint = std::uint32_t;
using ILint = std::int32_t;
using ILenum = std::uint32_t;
using ILboolean = std::uint8_t;
using ILubyte = std::uint8_t;
using ILsizei = std::int32_t;

constexpr ILboolean IL_FALSE = 0;
constexpr ILboolean IL_TRUE = 1;

// File types for ilLoadL.
constexpr ILenum IL_TYPE_UNKNOWN = 0x0000;
constexpr ILenum IL_BMP = 0x0420;
constexpr ILenum IL_GIF = 0x0436;
constexpr ILenum IL_JPG = 0x0425;
constexpr ILenum IL_PNG = 0x042A;
constexpr ILenum IL_TGA = 0x042D;
// Named so that callers build; the engine reads these files itself and the stand-in refuses them.
constexpr ILenum IL_DDS = 0x0437;

// Pixel formats and channel types for ilConvertImage.
constexpr ILenum IL_RGBA = 0x1908;
constexpr ILenum IL_UNSIGNED_BYTE = 0x1401;

// Queries for ilGetInteger.
constexpr ILenum IL_IMAGE_WIDTH = 0x0DE4;
constexpr ILenum IL_IMAGE_HEIGHT = 0x0DE5;
constexpr ILenum IL_IMAGE_BYTES_PER_PIXEL = 0x0DE8;
constexpr ILenum IL_IMAGE_ORIGIN = 0x0DFE;

// Origins: where row 0 of the data sits.
constexpr ILenum IL_ORIGIN_LOWER_LEFT = 0x0601;
constexpr ILenum IL_ORIGIN_UPPER_LEFT = 0x0602;

// Errors.
constexpr ILenum IL_NO_ERROR = 0x0000;
constexpr ILenum IL_INVALID_ENUM = 0x0501;
constexpr ILenum IL_OUT_OF_MEMORY = 0x0502;
constexpr ILenum IL_FORMAT_NOT_SUPPORTED = 0x0503;
constexpr ILenum IL_INTERNAL_ERROR = 0x0504;
constexpr ILenum IL_INVALID_VALUE = 0x0505;
constexpr ILenum IL_ILLEGAL_OPERATION = 0x0506;
constexpr ILenum IL_ILLEGAL_FILE_VALUE = 0x0507;
constexpr ILenum IL_INVALID_FILE_HEADER = 0x0508;
constexpr ILenum IL_INVALID_PARAM = 0x0509;
constexpr ILenum IL_INVALID_CONVERSION = 0x0510;
constexpr ILenum IL_BAD_DIMENSIONS = 0x0511;
constexpr ILenum IL_FILE_READ_ERROR = 0x0512;
constexpr ILenum IL_LIB_GIF_ERROR = 0x05E1;
constexpr ILenum IL_LIB_JPEG_ERROR = 0x05E2;
constexpr ILenum IL_LIB_PNG_ERROR = 0x05E3;

// The largest image the stand-in decodes, whatever the caller allows.
constexpr std::uint32_t kMaxImageSide = 16384;
constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 28;

void ilInit();
// Deletes every image; the error stack stays.
void ilShutDown();
void ilGenImages(ILsizei count, ILuint* names);
void ilDeleteImages(ILsizei count, const ILuint* names);
// 0 unbinds; an unknown name binds nothing and pushes IL_ILLEGAL_OPERATION.
void ilBindImage(ILuint name);
// Decodes size bytes into the bound image. IL_TYPE_UNKNOWN picks the type by signature.
ILboolean ilLoadL(ILenum type, const void* lump, ILuint size);
// Only IL_RGBA with IL_UNSIGNED_BYTE, which every decoded image already is.
ILboolean ilConvertImage(ILenum format, ILenum channelType);
ILint ilGetInteger(ILenum query);
// The bound image's rows, width x bytes per pixel bytes each; null without an image.
ILubyte* ilGetData();
// Pops the newest error; IL_NO_ERROR when the stack is empty.
ILenum ilGetError();

}  // namespace il
