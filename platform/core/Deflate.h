// Packing bytes that are kept in memory for a while and read back by the
// same program: zlib's fastest level, since what is packed is written far
// more often than it is read. No file format is defined here; a caller
// that stores the result keeps its own size and marks.
#pragma once

#include <string>
#include <string_view>

// The bytes packed. Throws std::bad_alloc when memory runs out.
std::string DeflateBytes(std::string_view bytes);
// What DeflateBytes made of `size` bytes, unpacked into out: false (out
// unspecified) when the packed bytes are damaged or unpack to any other
// size, so a damaged input never makes more than `size` bytes.
bool InflateBytes(std::string_view packed, size_t size, std::string& out);
