// What the report readers' fuzz targets share: a quiet dialog seam and a
// scratch file for the readers that take a file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Answers every message box with OK, as a person would, and forgets what
// was shown: readers say what is wrong with a file through message boxes.
void FuzzQuietDialogs();

// Writes the bytes into this process's own scratch file with the given
// extension and returns its name.
std::string FuzzScratchFile(const uint8_t* data, size_t size, const std::string& ext);
