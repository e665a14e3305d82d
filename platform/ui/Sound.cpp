// Sounds. The program carries no audio back end: a wave the program plays
// is heard as the system's short sound through the toolkit (the window
// system's bell), which says what the wave was there to say; where the
// machine has no bell it is silent. Both pass the dialog seam, so tests
// hear them.
#include "Sound.h"

#include <cstring>

#include "DialogSeam.h"

bool PlaySoundFromMemory(const void* data, size_t size, unsigned flags) {
    // Stopping a sound: a bell has ended by itself.
    if (flags & SND_PURGE) return true;
    if (!data || size < 12) return false;
    const char* p = static_cast<const char*>(data);
    if (std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return false;
    TDialogSeam::Instance().Sound("wave");
    return true;
}

bool MessageBeep(unsigned type) {
    TDialogSeam::Instance().Beep(type);
    return true;
}
