/*
 * Plays a WAV file by finding its real path, checking and loading it, and handing the samples to
 * the current sink. That sink is an installed one if present, otherwise a built-in one made on
 * first use from a separately loaded module. One lock guards both slots, and callers receive a
 * shared_ptr copy, so a sink stays alive while in use even if it is replaced meanwhile. The
 * built-in sink is shut down when the application object is destroyed, because its thread must end
 * by then.
 */
#include "platform/sound/sound.h"

#include "runtime/file_access.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::sound {

namespace {

// Reads little-endian bytes: 44 AC 00 00 gives 0xAC44, which is 44100. Going through unsigned char
// keeps a byte such as AC from being sign-extended and spoiling the higher bits.
std::uint32_t U32(const char *p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}
std::uint16_t U16(const char *p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[1])
                                                                             << 8);
}

QString Q(const std::string &s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

namespace {

// The whole file when it is a regular file of at most kMaxSoundFileBytes; false for anything
// else (a device, a FIFO or a huge file is treated as a missing one).
bool ReadSoundFile(const std::string &utf8Path, std::string &bytes) {
    const int fd = runtime::OpenRegularFile(utf8Path);
    if (fd < 0)
        return false;
    struct stat st {};
    // Checking the size first refuses a huge file before any of it is read.
    bool ok = ::fstat(fd, &st) == 0 && st.st_size >= 0 &&
              static_cast<std::uint64_t>(st.st_size) <= kMaxSoundFileBytes;
    bytes.clear();
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came, so it is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Zero is the end of the file and means success; a negative count is a read error.
            ok = n == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        ok = bytes.size() <= kMaxSoundFileBytes; // it grew while being read
    }
    ::close(fd);
    return ok;
}

} // namespace

// Walks the chunks in file order and keeps the format fields and the sample bytes. On failure out
// may be partly filled, so use it only after true.
bool ReadWav(const std::string &utf8Path, WavData &out) {
    out = WavData{};
    std::string all;
    if (!ReadSoundFile(utf8Path, all))
        return false;
    const char *d = all.data();
    const qsizetype n = static_cast<qsizetype>(all.size());
    // Twelve bytes are the tag, the RIFF size and the form type. The RIFF size is not consulted;
    // the real file length sets the limits.
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false, haveData = false;
    qsizetype pos = 12;
    while (pos + 8 <= n) {
        const char *chunk = d + pos;
        std::uint32_t size = U32(chunk + 4);
        qsizetype body = pos + 8;
        // A chunk may claim more than the file holds. If the header says 1000 bytes and 600
        // remain, 600 are used, so a truncated sound plays as far as it goes.
        qsizetype available = std::min<qsizetype>(static_cast<qsizetype>(size), n - body);
        // A format chunk under 16 bytes is passed over, which leaves haveFormat false and fails
        // the read at the end.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
            if (U16(d + body) != 1) // PCM only
                return false;
            out.channels = U16(d + body + 2);
            out.sampleRate = static_cast<int>(U32(d + body + 4));
            out.bitsPerSample = U16(d + body + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            out.samples.assign(d + body, d + body + available);
            haveData = true;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6. The claimed size is used
        // rather than the clamped one, so an oversized chunk puts pos past n and ends the loop.
        pos = body + static_cast<qsizetype>(size) + (size & 1);
    }
    // The sample rate test also refuses values that turned negative when converted to int.
    if (!haveFormat || !haveData || out.channels < 1 || out.sampleRate < 1)
        return false;
    return out.bitsPerSample == 8 || out.bitsPerSample == 16 || out.bitsPerSample == 32;
}

// Goes down the path one part at a time, keeping names that exist as written and searching the
// folder for the others. With "sounds/a.wav" on disk, "Sounds\A.WAV" becomes "sounds/a.wav".
std::string ResolvePathIgnoringCase(const std::string &utf8Path) {
    QString path = Q(utf8Path);
    path.replace(u'\\', u'/');
    if (path.isEmpty() || QFileInfo::exists(path))
        return path.toStdString();
    const bool absolute = path.startsWith(u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    // current is the folder to search, built the text to return. They differ for a relative path,
    // where the search starts at "." but the result carries no "./".
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QString built = absolute ? QStringLiteral("/") : QString();
    for (const QString &part : parts) {
        QString candidate = QDir(current).filePath(part);
        QString name = part;
        if (!QFileInfo::exists(candidate)) {
            const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::Hidden |
                                                                QDir::System | QDir::NoDotAndDotDot);
            bool found = false;
            // If several names differ only in case, the first in the listing wins.
            for (const QString &e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    name = e;
                    found = true;
                    break;
                }
            if (!found)
                return utf8Path;
        }
        current = QDir(current).filePath(name);
        // The root already ends in a slash, so the first name after it is joined without another.
        built = built.isEmpty() || built == QLatin1String("/") ? built + name : built + u'/' + name;
    }
    return built.toStdString();
}

// ---- the audio output ----------------------------------------------------------------------

namespace {

// The audio output lives in a module of its own (vexilo-audio.so, beside the program), loaded when
// the first sound plays: the sound libraries it brings are many, and loading them with the program
// would slow every start. Without the module nothing plays, as on a machine without an output.
struct AudioModule {
    QString path; // "" when none could be loaded
    // Either all three pointers are set or all are null, so testing one is enough.
    SoundSink *(*create)() = nullptr;
    void (*shutDown)(SoundSink *) = nullptr;
    void (*destroy)(SoundSink *) = nullptr;
};

// The search runs once and its result is kept, failure included: a module that appears later is
// not picked up.
const AudioModule &LoadAudioModule() {
    static const AudioModule module = [] {
        AudioModule m;
        QStringList places{QCoreApplication::applicationDirPath() +
                           QStringLiteral("/" VEXILO_AUDIO_MODULE_NAME)};
#ifdef VEXILO_AUDIO_MODULE_BUILT
        places << QStringLiteral(VEXILO_AUDIO_MODULE_BUILT); // a test program, outside the run folder
#endif
        for (const QString &place : places) {
            // RTLD_NOW makes a library with unresolved symbols fail here, where the next place can
            // still be tried, rather than during a sound.
            void *handle = dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
            if (!handle)
                continue;
            m.create = reinterpret_cast<SoundSink *(*)()>(dlsym(handle, "vexilo_audio_output_create"));
            m.shutDown =
                reinterpret_cast<void (*)(SoundSink *)>(dlsym(handle, "vexilo_audio_output_shut_down"));
            m.destroy = reinterpret_cast<void (*)(SoundSink *)>(dlsym(handle, "vexilo_audio_output_destroy"));
            if (m.create && m.shutDown && m.destroy) {
                m.path = place;
                break; // stays loaded: its sink lives until the application ends
            }
            // Clears the pointers first, since they would lead into code that dlclose() may unmap.
            m = AudioModule{};
            dlclose(handle);
        }
        return m;
    }();
    return module;
}

// What plays when the module cannot be loaded: nothing.
class NoOutput final : public SoundSink {
  public:
    // This answer makes PlaySoundFile() return false before it reads the file or calls the other
    // methods.
    bool available() override { return false; }
    void stop() override {}
    void start(const WavData &, const std::string &) override {}
    void waitUntilDone() override {}
};

std::mutex &SinkLock() {
    static std::mutex lock;
    return lock;
}
std::shared_ptr<SoundSink> &Installed() {
    static std::shared_ptr<SoundSink> sink;
    return sink;
}
std::shared_ptr<SoundSink> &BuiltIn() {
    static std::shared_ptr<SoundSink> sink;
    return sink;
}

// Empties the slot under the lock but shuts down outside it, so other callers are not held up
// while the thread ends. Anyone still holding a copy keeps a valid object.
void ShutDownBuiltIn() {
    std::shared_ptr<SoundSink> sink;
    {
        std::lock_guard lock(SinkLock());
        sink = std::move(BuiltIn());
    }
    // shutDown is null exactly when the built-in sink is a NoOutput, so the module's cast is not
    // applied to a foreign type.
    if (sink && LoadAudioModule().shutDown)
        LoadAudioModule().shutDown(sink.get());
}

std::shared_ptr<SoundSink> Current() {
    std::lock_guard lock(SinkLock());
    if (Installed())
        return Installed();
    if (!BuiltIn()) {
        // Nothing is stored in this case, so a call made once the application object exists can
        // still create the sink.
        if (!QCoreApplication::instance())
            return nullptr;
        const AudioModule &module = LoadAudioModule();
        if (module.create) {
            // Made and destroyed by the module's own code.
            BuiltIn() = std::shared_ptr<SoundSink>(module.create(), module.destroy);
        } else {
            BuiltIn() = std::make_shared<NoOutput>();
        }
        qAddPostRoutine(ShutDownBuiltIn);
    }
    return BuiltIn();
}

} // namespace

// Only swaps the slot: a sound playing on the previous sink is not stopped.
std::shared_ptr<SoundSink> SetSink(std::shared_ptr<SoundSink> sink) {
    std::lock_guard lock(SinkLock());
    std::shared_ptr<SoundSink> previous = Installed();
    Installed() = std::move(sink);
    return previous;
}

std::string AudioModulePath() {
    return QFile::encodeName(LoadAudioModule().path).toStdString();
}

bool PlaySoundFile(const std::string &utf8Path, unsigned flags) {
    if (utf8Path.empty())
        return false;
    std::shared_ptr<SoundSink> sink = Current();
    // Asked before any disk access, so a machine without an output does not pay for reading the
    // file.
    if (!sink || !sink->available())
        return false;
    const std::string path = ResolvePathIgnoringCase(utf8Path);
    WavData wav;
    if (!ReadWav(path, wav))
        return false; // no default sound stands in, and the sound that plays goes on
    sink->stop();
    sink->start(wav, path);
    // Only the SND_ASYNC bit counts: flags of 2 wait for the end, flags of 3 return at once. The
    // result is true even if the wait ran into its deadline.
    if (!(flags & SND_ASYNC))
        sink->waitUntilDone();
    return true;
}

} // namespace platform::sound
