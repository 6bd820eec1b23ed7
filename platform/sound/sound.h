// Playing WAV files: one sound at a time. An asynchronous play cuts off the sound that is playing
// and returns at once; a synchronous play returns when its sound has finished. A missing or
// unreadable file, one that is not a regular file of a sane size, or a machine without an audio
// output, plays nothing and returns at once: no default sound ever stands in.
//
// File names: "\" in a path is read as "/", and a name that does not exist as written is looked
// up in its folder without regard to case (the sound folder's names come in any case).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::sound {

// A decoded PCM WAV file.
struct WavData {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<char> samples; // the data chunk, as stored
    // Length of the sound in milliseconds.
    std::int64_t durationMs() const {
        const std::int64_t frame = static_cast<std::int64_t>(channels) * (bitsPerSample / 8);
        if (frame <= 0 || sampleRate <= 0)
            return 0;
        return static_cast<std::int64_t>(samples.size()) / frame * 1000 / sampleRate;
    }
};

// The largest sound file that is read: 16 MiB, a minute and a half of CD-quality sound, far more
// than a key sound or a spoken word needs.
inline constexpr std::uint64_t kMaxSoundFileBytes = 16 * 1024 * 1024;

// Reads a RIFF WAVE file with PCM samples of 8, 16 or 32 bits; false for anything else, and for
// anything that is not a regular file of at most kMaxSoundFileBytes (a device, a FIFO, a huge
// file), which thus plays as a missing file does.
bool ReadWav(const std::string &utf8Path, WavData &out);

// The path as it exists on disk: "\" read as "/", each missing part matched without regard to
// case in its folder. The path unchanged when nothing matches.
std::string ResolvePathIgnoringCase(const std::string &utf8Path);

// Where sounds go. The real sink plays through the audio output; tests give a recording one.
class SoundSink {
  public:
    virtual ~SoundSink() = default;
    // False when there is no output to play on.
    virtual bool available() = 0;
    // Cuts off what is playing (nothing when idle).
    virtual void stop() = 0;
    // Starts playing and returns at once.
    virtual void start(const WavData &sound, const std::string &utf8Path) = 0;
    // Blocks until the sound started last has finished (at once when idle or stopped).
    virtual void waitUntilDone() = 0;
};

// The sink of the process: the audio output unless a test put another in place. Returns the
// previous sink (null means the built-in one); pass null to go back to the built-in one.
std::shared_ptr<SoundSink> SetSink(std::shared_ptr<SoundSink> sink);

// The audio output's module that the built-in sink plays through, loaded on the first call
// ("" when it could not be loaded: then nothing plays).
std::string AudioModulePath();

enum PlayFlag : unsigned { SND_SYNC = 0x0, SND_ASYNC = 0x1, SND_NODEFAULT = 0x2 };
// Plays a WAV file (path in UTF-8). Returns true when the sound was started (async) or played
// (sync). SND_NODEFAULT is the only behaviour: nothing plays for a missing file.
bool PlaySoundFile(const std::string &utf8Path, unsigned flags);

} // namespace platform::sound
