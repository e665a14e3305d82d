// What the fuzz targets that reach the window layer share: a quiet dialog
// seam installed before anything starts, and a scratch file for the readers
// that take a file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Answers every message box with OK, as a person would, and forgets what
// was shown: readers say what is wrong with a file through message boxes.
void FuzzQuietDialogs();

// Installs the quiet seam and then starts the application object, once: an
// engine's start may already ask something (a printing module that will
// not load says so), and a real box would wait for a person who is not
// there. Call it before anything else of the program.
void FuzzStart();

// Writes the bytes into this process's own scratch file with the given
// extension and returns its name.
std::string FuzzScratchFile(const uint8_t* data, size_t size, const std::string& ext);
