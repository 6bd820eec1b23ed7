#include "platform/sound/sound.h"

#include "runtime/file_access.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace platform::sound {

std::int64_t WavData::durationMs() const {
    const std::int64_t frame = static_cast<std::int64_t>(channels) * (bitsPerSample / 8);
    if (frame <= 0 || sampleRate <= 0)
        return 0;
    return static_cast<std::int64_t>(samples.size()) / frame * 1000 / sampleRate;
}

namespace {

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
    bool ok = ::fstat(fd, &st) == 0 && st.st_size >= 0 &&
              static_cast<std::uint64_t>(st.st_size) <= kMaxSoundFileBytes;
    bytes.clear();
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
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

bool ReadWav(const std::string &utf8Path, WavData &out) {
    out = WavData{};
    std::string all;
    if (!ReadSoundFile(utf8Path, all))
        return false;
    const char *d = all.data();
    const qsizetype n = static_cast<qsizetype>(all.size());
    if (n < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false, haveData = false;
    qsizetype pos = 12;
    while (pos + 8 <= n) {
        const char *chunk = d + pos;
        std::uint32_t size = U32(chunk + 4);
        qsizetype body = pos + 8;
        qsizetype available = std::min<qsizetype>(static_cast<qsizetype>(size), n - body);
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
        pos = body + static_cast<qsizetype>(size) + (size & 1);
    }
    if (!haveFormat || !haveData || out.channels < 1 || out.sampleRate < 1)
        return false;
    return out.bitsPerSample == 8 || out.bitsPerSample == 16 || out.bitsPerSample == 32;
}

std::string ResolvePathIgnoringCase(const std::string &utf8Path) {
    QString path = Q(utf8Path);
    path.replace(u'\\', u'/');
    if (path.isEmpty() || QFileInfo::exists(path))
        return path.toStdString();
    const bool absolute = path.startsWith(u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QString built = absolute ? QStringLiteral("/") : QString();
    for (const QString &part : parts) {
        QString candidate = QDir(current).filePath(part);
        QString name = part;
        if (!QFileInfo::exists(candidate)) {
            const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::Hidden |
                                                                QDir::System | QDir::NoDotAndDotDot);
            bool found = false;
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
        built = built.isEmpty() || built == QLatin1String("/") ? built + name : built + u'/' + name;
    }
    return built.toStdString();
}

// ---- the audio output ----------------------------------------------------------------------

namespace {

// Plays on a thread of its own, so that a synchronous play blocks its caller without running
// the caller's event loop (no handler can run inside it).
class AudioOutput final : public SoundSink {
  public:
    AudioOutput() = default;
    ~AudioOutput() override { shutDown(); }

    bool available() override {
        if (!QCoreApplication::instance())
            return false;
        return !QMediaDevices::defaultAudioOutput().isNull();
    }

    void stop() override {
        std::uint64_t generation;
        {
            std::lock_guard lock(mutex_);
            generation = ++generation_;
            done_ = true;
        }
        cv_.notify_all();
        if (worker_)
            QMetaObject::invokeMethod(
                worker_, [this, generation] { stopOnThread(generation); }, Qt::QueuedConnection);
    }

    void start(const WavData &sound, const std::string &) override {
        ensureThread();
        std::uint64_t generation;
        {
            std::lock_guard lock(mutex_);
            generation = ++generation_;
            done_ = false;
            deadline_ =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(sound.durationMs() + 3000);
        }
        QByteArray bytes(sound.samples.data(), static_cast<qsizetype>(sound.samples.size()));
        QAudioFormat format;
        format.setChannelCount(sound.channels);
        format.setSampleRate(sound.sampleRate);
        format.setSampleFormat(sound.bitsPerSample == 8    ? QAudioFormat::UInt8
                               : sound.bitsPerSample == 16 ? QAudioFormat::Int16
                                                           : QAudioFormat::Int32);
        QMetaObject::invokeMethod(
            worker_, [this, generation, bytes, format] { playOnThread(generation, bytes, format); },
            Qt::QueuedConnection);
    }

    void waitUntilDone() override {
        std::unique_lock lock(mutex_);
        cv_.wait_until(lock, deadline_, [this] { return done_; });
    }

    void shutDown() {
        if (!thread_)
            return;
        stop();
        QMetaObject::invokeMethod(
            worker_, [this] { clearOnThread(); }, Qt::BlockingQueuedConnection);
        thread_->quit();
        thread_->wait();
        delete worker_;
        worker_ = nullptr;
        thread_.reset();
    }

  private:
    void ensureThread() {
        if (thread_)
            return;
        thread_ = std::make_unique<QThread>();
        thread_->setObjectName(QStringLiteral("sound"));
        worker_ = new QObject;
        worker_->moveToThread(thread_.get());
        thread_->start();
    }

    void finish(std::uint64_t generation) {
        {
            std::lock_guard lock(mutex_);
            if (generation != generation_)
                return;
            done_ = true;
        }
        cv_.notify_all();
    }

    void clearOnThread() {
        if (sink_) {
            sink_->stop();
            delete sink_;
            sink_ = nullptr;
        }
        delete buffer_;
        buffer_ = nullptr;
    }

    void stopOnThread(std::uint64_t generation) {
        (void)generation;
        clearOnThread();
    }

    void playOnThread(std::uint64_t generation, const QByteArray &bytes, const QAudioFormat &format) {
        clearOnThread();
        {
            std::lock_guard lock(mutex_);
            if (generation != generation_)
                return; // cut off before it began
        }
        QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull() || !device.isFormatSupported(format)) {
            finish(generation);
            return;
        }
        buffer_ = new QBuffer;
        buffer_->setData(bytes);
        buffer_->open(QIODevice::ReadOnly);
        sink_ = new QAudioSink(device, format);
        QObject::connect(sink_, &QAudioSink::stateChanged, worker_, [this, generation](QAudio::State state) {
            if (state == QAudio::IdleState || state == QAudio::StoppedState)
                finish(generation);
        });
        sink_->start(buffer_);
        if (sink_->error() != QAudio::NoError)
            finish(generation);
    }

    std::unique_ptr<QThread> thread_;
    QObject *worker_ = nullptr;
    // Touched on the sound thread only.
    QAudioSink *sink_ = nullptr;
    QBuffer *buffer_ = nullptr;

    std::mutex mutex_;
    std::condition_variable cv_;
    std::uint64_t generation_ = 0;
    bool done_ = true;
    std::chrono::steady_clock::time_point deadline_{};
};

std::mutex &SinkLock() {
    static std::mutex lock;
    return lock;
}
std::shared_ptr<SoundSink> &Installed() {
    static std::shared_ptr<SoundSink> sink;
    return sink;
}
std::shared_ptr<AudioOutput> &BuiltIn() {
    static std::shared_ptr<AudioOutput> sink;
    return sink;
}

void ShutDownBuiltIn() {
    std::shared_ptr<AudioOutput> sink;
    {
        std::lock_guard lock(SinkLock());
        sink = std::move(BuiltIn());
    }
    if (sink)
        sink->shutDown();
}

std::shared_ptr<SoundSink> Current() {
    std::lock_guard lock(SinkLock());
    if (Installed())
        return Installed();
    if (!BuiltIn()) {
        if (!QCoreApplication::instance())
            return nullptr;
        BuiltIn() = std::make_shared<AudioOutput>();
        qAddPostRoutine(ShutDownBuiltIn);
    }
    return BuiltIn();
}

} // namespace

std::shared_ptr<SoundSink> SetSink(std::shared_ptr<SoundSink> sink) {
    std::lock_guard lock(SinkLock());
    std::shared_ptr<SoundSink> previous = Installed();
    Installed() = std::move(sink);
    return previous;
}

bool PlaySoundFile(const std::string &utf8Path, unsigned flags) {
    if (utf8Path.empty())
        return false;
    std::shared_ptr<SoundSink> sink = Current();
    if (!sink || !sink->available())
        return false;
    const std::string path = ResolvePathIgnoringCase(utf8Path);
    WavData wav;
    if (!ReadWav(path, wav))
        return false; // no default sound stands in, and the sound that plays goes on
    sink->stop();
    sink->start(wav, path);
    if (!(flags & SND_ASYNC))
        sink->waitUntilDone();
    return true;
}

} // namespace platform::sound
