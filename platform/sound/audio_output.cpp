// The audio output of the sounds (see sound.h), in a module of its own that the program loads when
// the first sound plays. It plays on a thread of its own, so that a synchronous play blocks its
// caller without running the caller's event loop (no handler can run inside it).
#include "platform/sound/sound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform::sound {

namespace {

// Callers work on the state under mutex_, while the Qt audio objects live on the sound thread and
// are reached through calls queued to worker_. Each start() and stop() takes a new generation
// number, and work that carries an older number no longer counts.
class AudioOutput final : public SoundSink {
  public:
    AudioOutput() = default;
    // shutDown() does nothing once the thread is gone, so an earlier explicit call is fine.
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
            // The new number makes a play that is still queued give up in playOnThread(). Setting
            // done_ here releases a waiting caller without waiting for the sound thread.
            generation = ++generation_;
            done_ = true;
        }
        cv_.notify_all();
        // There is no worker before the first start() or after shutDown(), and then nothing can be
        // playing.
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
            // Limits a synchronous wait if the device never reports the end. With 176400 bytes of
            // 16-bit stereo at 44100 Hz the sound lasts 1000 ms, so the wait ends at most 4000 ms
            // from here.
            deadline_ =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(sound.durationMs() + 3000);
        }
        // A deep copy: the caller's WavData may be gone before the sound thread reads the samples.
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
        // The predicate covers a sound that finished before the wait began, and an idle output,
        // where done_ is already true. Passing the deadline only ends the wait; it does not stop
        // the sound.
        cv_.wait_until(lock, deadline_, [this] { return done_; });
    }

    void shutDown() {
        if (!thread_)
            return;
        stop();
        // The audio objects are deleted on the thread that made them, and this call blocks until
        // that is done. It must not come from the sound thread itself, which would then wait for
        // itself.
        QMetaObject::invokeMethod(
            worker_, [this] { clearOnThread(); }, Qt::BlockingQueuedConnection);
        thread_->quit();
        thread_->wait();
        // Deleting the worker from here is allowed only because its thread has ended.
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
        // Made without a parent, since moveToThread() refuses an object that has one.
        worker_ = new QObject;
        worker_->moveToThread(thread_.get());
        thread_->start();
    }

    void finish(std::uint64_t generation) {
        {
            std::lock_guard lock(mutex_);
            // Drops news of a sound that has been replaced. If sound 1 plays, stop() makes the
            // number 2 and start() makes it 3; the late finish(1) must not release the caller
            // waiting for 3.
            if (generation != generation_)
                return;
            done_ = true;
        }
        cv_.notify_all();
    }

    // The sink goes before the buffer it reads from. Call this without mutex_ held: stop() can
    // signal a state change, and finish() then takes that lock.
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
            // Reports the end at once, so a synchronous caller does not sit out the deadline for a
            // sound that cannot play.
            finish(generation);
            return;
        }
        buffer_ = new QBuffer;
        buffer_->setData(bytes);
        buffer_->open(QIODevice::ReadOnly);
        sink_ = new QAudioSink(device, format);
        // Idle comes when the buffer has run out, Stopped after a stop or an error. With worker_
        // as context the lambda runs on the sound thread.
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
    // Number of the latest start() or stop(), guarded by mutex_ together with done_ and deadline_.
    std::uint64_t generation_ = 0;
    bool done_ = true;
    std::chrono::steady_clock::time_point deadline_{};
};

} // namespace

} // namespace platform::sound

// The module's entry points: a sink made and destroyed here, and the end of its thread (before
// the application object goes).
extern "C" __attribute__((visibility("default"))) platform::sound::SoundSink *vexilo_audio_output_create() {
    return new platform::sound::AudioOutput;
}

// Ends the thread but leaves the object valid, so it still has to be passed to the destroy
// function. The cast requires a sink made by the create function above.
extern "C" __attribute__((visibility("default"))) void
vexilo_audio_output_shut_down(platform::sound::SoundSink *sink) {
    static_cast<platform::sound::AudioOutput *>(sink)->shutDown();
}

extern "C" __attribute__((visibility("default"))) void
vexilo_audio_output_destroy(platform::sound::SoundSink *sink) {
    delete static_cast<platform::sound::AudioOutput *>(sink);
}
