// Button sounds; see uVQGifWavctrl.h.
#include "vq/controls/uVQGifWavctrl.h"

#include "Sound.h"
#include "SysUtils.h"

namespace {
// Not in the sound layer's list: "do not stop a sound that is playing".
constexpr unsigned SndNoStop = 0x10;
} // namespace

void TepWave::changed() {
    // modified_ is set on every load or assign, including an assign from null, and only then is
    // OnChange raised.
    modified_ = true;
    if (OnChange) OnChange(this);
}

void TepWave::LoadFromStream(TStream& stream) {
    data_ = stream.ReadRest();
    changed();
}

void TepWave::LoadFromFile(const std::string& fileName) {
    data_ = ReadFileBytes(fileName);
    changed();
}

void TepWave::SaveToStream(TStream& stream) const { stream.WriteBuffer(data_); }

void TepWave::SaveToFile(const std::string& fileName) const { AtomicWriteFile(fileName, data_); }

void TepWave::Assign(TPersistent* Source) {
    // A null source leaves the data unchanged but still counts as a change.
    if (!Source) {
        changed();
        return;
    }
    if (auto* other = dynamic_cast<TepWave*>(Source)) {
        data_ = other->data_;
        changed();
        return;
    }
    // Any source that is not a wave is handed to the base class.
    TPersistent::Assign(Source);
}

TepWavePlayer::TepWavePlayer(TComponent* AOwner) : TComponent(AOwner) {}

// Calling the sound layer with no data and SND_PURGE asks it to stop playing before the player
// goes away.
TepWavePlayer::~TepWavePlayer() { PlaySoundFromMemory(nullptr, 0, SND_PURGE); }

unsigned TepWavePlayer::PlayFlags() const {
    // SND_MEMORY is always set because the wave's bytes are in memory. For example, the options
    // Async and Loop give SND_MEMORY | SND_ASYNC | SND_LOOP.
    unsigned flags = SND_MEMORY;
    if (options_.Contains(wpoAsync)) flags |= SND_ASYNC;
    if (options_.Contains(wpoNoDefault)) flags |= SND_NODEFAULT;
    if (options_.Contains(wpoLoop)) flags |= SND_LOOP;
    if (options_.Contains(wpoNoStop)) flags |= SndNoStop;
    return flags;
}

void TepWavePlayer::Play() {
    if (BeforePlay) BeforePlay(this);
    // BeforePlay and AfterPlay fire even when the player is disabled or the wave is empty, so a
    // handler cannot tell from them whether a sound played.
    if (enabled_ && !wave_.Empty()) PlaySoundFromMemory(wave_.Data().data(), wave_.Data().size(), PlayFlags());
    if (AfterPlay) AfterPlay(this);
}
