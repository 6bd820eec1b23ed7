// Sound playback with a recording sink: an asynchronous play cuts off the one playing, a
// synchronous one waits for its end, a missing file or a missing output plays nothing, and file
// names are found without regard to case.
#include "platform/sound/sound.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>

#include <string>
#include <vector>

using namespace platform::sound;

namespace {

// Plays short generated WAV files through PlaySoundFile and compares the calls that reach a
// recording sink, in order. The fixture writes the files into a temporary folder, installs the
// sink with SetSink and puts the previous one back afterwards. An empty call list therefore means
// that a play was refused before it touched the output. The tests without the fixture use the
// built-in output, the audio module loaded by hand, and the WAV reader on its own.
class RecordingSink : public SoundSink {
  public:
    bool output = true;
    std::vector<std::string> calls;
    bool available() override { return output; }
    void stop() override { calls.push_back("stop"); }
    void start(const WavData &sound, const std::string &path) override {
        // Only the file name goes into the record, because the temporary folder has a different
        // path on each run; a typical entry is "start Key1.WAV 250".
        calls.push_back("start " + QFileInfo(QString::fromStdString(path)).fileName().toStdString() + " " +
                        std::to_string(sound.durationMs()));
    }
    void waitUntilDone() override { calls.push_back("wait"); }
};

// A mono 16-bit PCM WAV of the given length.
void WriteWav(const QString &path, int ms, int rate = 8000) {
    // At 8000 frames a second, 250 ms gives 2000 frames, and at two bytes each 4000 bytes of
    // silence. The integer division drops a partial frame.
    const int frames = rate * ms / 1000;
    QByteArray data(frames * 2, '\0');
    // WAV numbers are little-endian, so the lowest byte goes out first whatever the byte order of
    // the machine.
    auto u32 = [](QByteArray &b, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [](QByteArray &b, std::uint16_t v) {
        b.append(static_cast<char>(v & 0xFF));
        b.append(static_cast<char>(v >> 8));
    };
    QByteArray f("RIFF");
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data header make 36, plus the samples. For 4000 bytes of samples it is 4036.
    u32(f, 36 + data.size());
    f.append("WAVEfmt ");
    u32(f, 16);
    // Format 1 is uncompressed PCM; the 1 after it is the channel count.
    u16(f, 1);
    u16(f, 1);
    u32(f, rate);
    // Bytes per second: one channel of two bytes a frame, so 8000 becomes 16000. The frame size of
    // 2 and the 16 bits below must agree with it.
    u32(f, rate * 2);
    u16(f, 2);
    u16(f, 16);
    f.append("data");
    u32(f, data.size());
    f.append(data);
    QFile file(path);
    // The ASSERT macros need a function that returns void, and they leave only this helper, not
    // the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(f);
}

class SoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkdir(QStringLiteral("声音"));
        WriteWav(dir.filePath(QStringLiteral("声音/Key1.WAV")), 250);
        WriteWav(dir.filePath(QStringLiteral("声音/二.wav")), 500);
        // SetSink hands back the sink in use until now; TearDown needs it to undo the exchange.
        previous = SetSink(sink);
    }
    void TearDown() override { SetSink(previous); }
    std::string path(const QString &relative) { return dir.filePath(relative).toStdString(); }

    QTemporaryDir dir;
    std::shared_ptr<RecordingSink> sink = std::make_shared<RecordingSink>();
    std::shared_ptr<SoundSink> previous;
};

} // namespace

TEST_F(SoundTest, AsynchronousPlayCutsOffTheOnePlaying) {
    EXPECT_TRUE(PlaySoundFile(path(QStringLiteral("声音/Key1.WAV")), SND_ASYNC | SND_NODEFAULT));
    EXPECT_TRUE(PlaySoundFile(path(QStringLiteral("声音/二.wav")), SND_ASYNC | SND_NODEFAULT));
    // Each play sends stop before its own start, which is what cuts off the first sound. No wait
    // may appear, since both plays are asynchronous.
    EXPECT_EQ(sink->calls,
              (std::vector<std::string>{"stop", "start Key1.WAV 250", "stop", "start 二.wav 500"}));
}

TEST_F(SoundTest, SynchronousPlayWaitsForTheEnd) {
    EXPECT_TRUE(PlaySoundFile(path(QStringLiteral("声音/二.wav")), SND_SYNC | SND_NODEFAULT));
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"stop", "start 二.wav 500", "wait"}));
}

TEST_F(SoundTest, MissingOrBrokenFilePlaysNothingAndLeavesThePlayingSound) {
    QFile broken(dir.filePath(QStringLiteral("声音/broken.wav")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The RIFF and WAVE marks are right, but no format or data chunk follows, so the file has to
    // be rejected for its content.
    broken.write("RIFF....WAVEjunk");
    broken.close();
    // The empty name is passed on as an empty string, because path() would turn it into the
    // temporary folder.
    for (const char *name : {"声音/none.wav", "声音/broken.wav", "nofolder/x.wav", ""})
        for (unsigned flags : {SND_ASYNC | SND_NODEFAULT, SND_SYNC | SND_NODEFAULT})
            EXPECT_FALSE(PlaySoundFile(name[0] ? path(QString::fromUtf8(name)) : std::string(), flags))
                << name;
    // Not even a stop may arrive: a play that fails leaves the current sound running.
    EXPECT_TRUE(sink->calls.empty());
}

TEST_F(SoundTest, WhatIsNoRegularFileOfASaneSizePlaysAsAMissingFile) {
    const QString folder = dir.filePath(QStringLiteral("声音"));
    // This device delivers zeros without end, so reading until the end of the file would never
    // finish.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), folder + "/键音01.WAV"));
    // Opening a pipe for reading normally blocks until a writer comes, so a mistake here shows as
    // a hanging test.
    ASSERT_EQ(::mkfifo((folder + "/键音02.WAV").toUtf8().constData(), 0600), 0); // no writer
    WriteWav(folder + "/键音03.WAV", 100);
    // The file still begins as a valid WAV; one byte over the limit is the only reason to refuse
    // it.
    ASSERT_TRUE(QFile::resize(folder + "/键音03.WAV", static_cast<qint64>(kMaxSoundFileBytes) + 1));
    std::string upwards = "声音/";
    // The parent of the root folder is the root itself, so surplus steps do no harm and the name
    // ends at /dev/zero for any temporary folder less than thirty levels deep.
    for (int i = 0; i < 30; ++i)
        upwards += "../";
    for (const std::string &name : {std::string("声音/键音01.WAV"), std::string("声音/键音02.WAV"),
                                    std::string("声音/键音03.WAV"), upwards + "dev/zero"})
        for (unsigned flags : {SND_ASYNC | SND_NODEFAULT, SND_SYNC | SND_NODEFAULT})
            EXPECT_FALSE(PlaySoundFile(path(QString::fromStdString(name)), flags)) << name;
    EXPECT_TRUE(sink->calls.empty());
    // A link to a sound file is that file.
    ASSERT_TRUE(QFile::link(folder + "/Key1.WAV", folder + "/键音04.WAV"));
    EXPECT_TRUE(PlaySoundFile(path(QStringLiteral("声音/键音04.WAV")), SND_ASYNC | SND_NODEFAULT));
}

TEST_F(SoundTest, NoOutputPlaysNothing) {
    sink->output = false;
    // Even a synchronous play has to return without a wait when there is no output.
    EXPECT_FALSE(PlaySoundFile(path(QStringLiteral("声音/Key1.WAV")), SND_SYNC | SND_NODEFAULT));
    EXPECT_TRUE(sink->calls.empty());
}

TEST_F(SoundTest, NamesAreMatchedWithoutRegardToCaseAndBackslashesAreSlashes) {
    const std::string asked = dir.path().toStdString() + "\\声音\\KEY1.wav";
    // The result carries the spelling found on disk, with slashes, while a name without a match
    // comes back as it was, as the last check shows.
    EXPECT_EQ(ResolvePathIgnoringCase(asked), path(QStringLiteral("声音/Key1.WAV")));
    EXPECT_TRUE(PlaySoundFile(asked, SND_ASYNC | SND_NODEFAULT));
    EXPECT_EQ(sink->calls.back(), "start Key1.WAV 250");
    EXPECT_EQ(ResolvePathIgnoringCase(path(QStringLiteral("声音/nothing.wav"))),
              path(QStringLiteral("声音/nothing.wav")));
}

TEST(SoundOutput, TheBuiltInOutputReturnsForMissingFilesAndWithoutADevice) {
    // On a machine without an audio device (the test machines) a real file returns at once too.
    QTemporaryDir dir;
    WriteWav(dir.filePath(QStringLiteral("a.wav")), 100);
    EXPECT_FALSE(
        PlaySoundFile(dir.filePath(QStringLiteral("missing.wav")).toStdString(), SND_SYNC | SND_NODEFAULT));
    // The result is left unchecked because it depends on whether the machine has an audio device;
    // what counts is that both calls return.
    PlaySoundFile(dir.filePath(QStringLiteral("a.wav")).toStdString(), SND_SYNC | SND_NODEFAULT);
    PlaySoundFile(dir.filePath(QStringLiteral("a.wav")).toStdString(), SND_ASYNC | SND_NODEFAULT);
}

// The audio output is a module of its own: the built-in sink finds it, and a sink that it makes
// plays a sound to its end (at once without a device), is shut down and destroyed.
TEST(SoundOutput, TheAudioModuleIsFoundAndItsSinkPlaysAndEnds) {
    const std::string path = AudioModulePath();
    ASSERT_FALSE(path.empty());
    // RTLD_LOCAL keeps the module's symbols out of the global scope, so its functions are reached
    // through dlsym.
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr);
    auto create = reinterpret_cast<SoundSink *(*)()>(dlsym(module, "vexilo_audio_output_create"));
    auto shutDown = reinterpret_cast<void (*)(SoundSink *)>(dlsym(module, "vexilo_audio_output_shut_down"));
    auto destroy = reinterpret_cast<void (*)(SoundSink *)>(dlsym(module, "vexilo_audio_output_destroy"));
    ASSERT_TRUE(create && shutDown && destroy);
    // The sink comes from the module as a bare pointer. It has to go back to the module's own
    // destroy function, and before dlclose, since its code is unloaded there.
    SoundSink *sink = create();
    WavData wav;
    wav.channels = 1;
    wav.sampleRate = 8000;
    wav.bitsPerSample = 16;
    wav.samples.assign(1600, 0); // 100 ms
    sink->stop();
    sink->start(wav, "");
    sink->waitUntilDone();
    sink->start(wav, "");
    shutDown(sink); // cuts the sound off and ends the thread
    // Waiting after the shutdown must return, although the second sound was cut off.
    sink->waitUntilDone();
    destroy(sink);
    dlclose(module);
}

TEST(WavReading, ReadsPcmAndRejectsOtherFiles) {
    QTemporaryDir dir;
    // A rate other than the helper's default of 8000 shows that it is read from the header; 11025
    // frames at 11025 a second make 1000 ms.
    WriteWav(dir.filePath(QStringLiteral("a.wav")), 1000, 11025);
    WavData w;
    ASSERT_TRUE(ReadWav(dir.filePath(QStringLiteral("a.wav")).toStdString(), w));
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.sampleRate, 11025);
    EXPECT_EQ(w.bitsPerSample, 16);
    EXPECT_EQ(w.durationMs(), 1000);
    EXPECT_FALSE(ReadWav(dir.filePath(QStringLiteral("none.wav")).toStdString(), w));
}
