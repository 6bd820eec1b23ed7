#include "app/model/settings_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

#include "evaluator/default_functions.h"
#include "runtime/codepage.h"
#include "runtime/file_access.h"
#include "runtime/vb_runtime.h"

namespace app {

namespace {

constexpr std::size_t kMaxTextBytes = 0xFFFF;
// The longest column a stored pad can need: a line of at most 65535 characters, plus one.
constexpr int32_t kMaxColumn = 65536;
// Far beyond any line's width in 5-pixel steps, and far from overflowing 5 x FirstColumn.
constexpr int32_t kMaxFirstColumn = 1000000;

// --- writing ----------------------------------------------------------------------------------

class Writer {
  public:
    explicit Writer(std::string &out) : out_(out) {}
    void Int16(int16_t v) { Bytes(static_cast<uint32_t>(static_cast<uint16_t>(v)), 2); }
    void Int32(int32_t v) { Bytes(static_cast<uint32_t>(v), 4); }
    void Flag(bool v) { Int16(v ? -1 : 0); }
    void Single(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Bytes(bits, 4);
    }
    void Text(std::u16string_view text) {
        std::string bytes = text.empty() ? std::string() : runtime::ToAnsi(text);
        if (bytes.size() > kMaxTextBytes)
            bytes = CutToCount(text);
        Bytes(static_cast<uint32_t>(bytes.size()), 2);
        out_ += bytes;
    }

  private:
    void Bytes(uint32_t v, int count) {
        for (int i = 0; i < count; ++i)
            out_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    // The longest leading part of the text, ending at a character boundary (never inside a
    // surrogate pair), whose code page form fits a 16-bit count.
    static std::string CutToCount(std::u16string_view text) {
        std::size_t low = 0, high = std::min(text.size(), kMaxTextBytes);
        std::string best;
        while (low < high) {
            std::size_t mid = (low + high + 1) / 2;
            std::size_t cut = mid;
            if (cut < text.size() && cut > 0 && text[cut] >= 0xDC00 && text[cut] <= 0xDFFF &&
                text[cut - 1] >= 0xD800 && text[cut - 1] <= 0xDBFF)
                --cut;
            std::string bytes = runtime::ToAnsi(text.substr(0, cut));
            if (bytes.size() <= kMaxTextBytes) {
                if (bytes.size() >= best.size())
                    best = std::move(bytes);
                low = mid;
            } else {
                high = mid - 1;
            }
        }
        return best;
    }

    std::string &out_;
};

// --- reading ----------------------------------------------------------------------------------

// Reads fields one after another; once a field runs past the end of the bytes, it and every
// field after it read as zero or empty.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    int16_t Int16() { return static_cast<int16_t>(static_cast<uint16_t>(Bytes(2))); }
    int32_t Int32() { return static_cast<int32_t>(Bytes(4)); }
    bool Flag() { return Int16() != 0; }
    float Single() {
        uint32_t bits = Bytes(4);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::u16string Text() {
        std::size_t count = Bytes(2);
        if (!Have(count)) {
            failed_ = true;
            return {};
        }
        std::string_view text = bytes_.substr(pos_, count);
        pos_ += count;
        return text.empty() ? std::u16string() : runtime::FromAnsi(text);
    }

  private:
    bool Have(std::size_t count) const { return !failed_ && bytes_.size() - pos_ >= count; }
    uint32_t Bytes(int count) {
        if (!Have(static_cast<std::size_t>(count))) {
            failed_ = true;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < count; ++i)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
        pos_ += static_cast<std::size_t>(count);
        return v;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// The fields in file order, for both directions.
template <typename Io, typename Record> void Fields(Io &&io, Record &r) {
    for (int k = 1; k <= kPadLines; ++k)
        io.Text(r.Lines[k]);
    io.Single(r.WindowLeft);
    io.Single(r.WindowTop);
    io.Single(r.WindowHeight);
    io.Single(r.WindowWidth);
    io.Int32(r.FirstColumn);
    io.Int32(r.FirstLine);
    io.Int32(r.CursorColumn);
    io.Int32(r.CursorLine);
    io.Int32(r.SelStartColumn);
    io.Int32(r.SelStartLine);
    io.Int32(r.SelEndColumn);
    io.Int32(r.SelEndLine);
    io.Int16(r.DecimalPlaces);
    io.Flag(r.ThousandsGroup);
    io.Flag(r.TenThousandsGroup);
    io.Flag(r.RepeatResult);
    io.Flag(r.KeepTextOnExit);
    io.Text(r.EditorFontName);
    io.Int16(r.EditorFontSize);
    io.Flag(r.EditorFontBold);
    io.Flag(r.EditorFontItalic);
    io.Flag(r.EditorFontStrikethru);
    io.Flag(r.EditorFontUnderline);
    io.Flag(r.InputReplace);
    for (int k = 0; k < kCustomFunctionSlots; ++k)
        io.Text(r.CustomFunctions[static_cast<std::size_t>(k)]);
    io.Text(r.KeySound);
    io.Flag(r.VoiceReadout);
    io.Flag(r.AutoHide);
    io.Flag(r.AutoTransparent);
    io.Int16(r.Reserved1);
    io.Flag(r.RoundDecimals);
    io.Flag(r.LaptopKeypad);
    io.Flag(r.ResultToClipboard);
    io.Flag(r.SpaceSeparators);
    io.Int32(r.EditorTransparency);
    io.Int32(r.WindowTransparency);
    io.Int16(r.Reserved2);
}

// Adapters that let Fields() read into the record's fields.
struct ReadInto {
    Reader &in;
    void Text(std::u16string &v) { v = in.Text(); }
    void Single(float &v) { v = in.Single(); }
    void Int32(int32_t &v) { v = in.Int32(); }
    void Int16(int16_t &v) { v = in.Int16(); }
    void Flag(bool &v) { v = in.Flag(); }
};

template <typename T> T Clamp(T v, T low, T high) {
    return std::min(std::max(v, low), high);
}

bool InPad(int32_t column, int32_t line) {
    return column >= 1 && column <= kMaxColumn && line >= 1 && line <= kPadLines;
}

} // namespace

std::string EncodeSettings(const SettingsRecord &record) {
    std::string out;
    out.reserve(4096);
    Writer writer(out);
    if (record.CustomFunctions.size() == static_cast<std::size_t>(kCustomFunctionSlots)) {
        Fields(writer, record);
    } else {
        // A table of another size is written as its first 201 elements, padded with empty ones.
        SettingsRecord copy = record;
        copy.CustomFunctions.resize(kCustomFunctionSlots);
        Fields(writer, copy);
    }
    return out;
}

std::filesystem::path SettingsFilePath(const std::filesystem::path &appFolder) {
    return appFolder / std::filesystem::path(u8"计算器.设");
}

SettingsRecord DecodeSettings(std::string_view bytes) {
    SettingsRecord record;
    Reader reader(bytes);
    Fields(ReadInto{reader}, record);
    return record;
}

bool NeedsFirstRunValues(const SettingsRecord &record) {
    return record.EditorFontName.empty() || record.EditorFontSize == 0;
}

void ApplyFirstRunValues(SettingsRecord &r, ScreenTwips screen) {
    r.WindowLeft = screen.Width / 2;
    r.WindowTop = screen.Height / 2;
    r.WindowHeight = 4100;
    r.WindowWidth = 5400;
    r.DecimalPlaces = 24;
    r.ThousandsGroup = false;
    r.TenThousandsGroup = false;
    r.RepeatResult = false;
    r.KeepTextOnExit = true;
    r.EditorFontName = u"宋体";
    r.EditorFontSize = 14;
    r.EditorFontBold = true;
    r.EditorFontItalic = false;
    r.EditorFontStrikethru = false;
    r.EditorFontUnderline = false;
    r.InputReplace = true;
    计算::FunctionTable defaults = 计算::DefaultFunctionTable();
    defaults.resize(kCustomFunctionSlots);
    // Elements above the count are not read; the defaults replace the counted ones and the rest
    // keeps what the file held, as a record filled field by field would.
    int count = static_cast<int>(std::lround(runtime::Val(defaults[0])));
    for (int k = 0; k <= count && k < kCustomFunctionSlots; ++k)
        r.CustomFunctions[static_cast<std::size_t>(k)] = defaults[static_cast<std::size_t>(k)];
    r.KeySound = u"键音01.WAV";
    r.VoiceReadout = true;
    r.LaptopKeypad = false;
    r.ResultToClipboard = true;
    r.SpaceSeparators = false;
    r.EditorTransparency = 50;
}

int CustomFunctionCount(const SettingsRecord &record) {
    double v = runtime::RoundHalfEven(runtime::Val(record.CustomFunctions[0]));
    if (!(v > 0))
        return 0;
    return v > kMaxCustomFunctions ? kMaxCustomFunctions : static_cast<int>(v);
}

void ApplyLoadClamps(SettingsRecord &r, ScreenTwips screen) {
    // The window: inside the screen's top-left quarter at worst, never negative, never too small.
    if (r.WindowLeft > screen.Width)
        r.WindowLeft = screen.Width / 2;
    if (r.WindowTop > screen.Height)
        r.WindowTop = screen.Height / 2;
    if (!(r.WindowLeft >= 0))
        r.WindowLeft = 0;
    if (!(r.WindowTop >= 0))
        r.WindowTop = 0;
    if (!(r.WindowWidth >= 4500) || !std::isfinite(r.WindowWidth))
        r.WindowWidth = 4500;
    if (!(r.WindowHeight >= 2250) || !std::isfinite(r.WindowHeight))
        r.WindowHeight = 2250;

    // The view and the cursor inside the pad.
    r.FirstLine = Clamp(r.FirstLine, 1, kPadLines);
    r.FirstColumn = Clamp(r.FirstColumn, 0, kMaxFirstColumn);
    r.CursorColumn = Clamp(r.CursorColumn, 1, kMaxColumn);
    r.CursorLine = Clamp(r.CursorLine, 1, kPadLines);

    // A selection that is not wholly inside the pad with its start at or before its end is
    // dropped.
    if (r.HasSelection()) {
        bool sound = InPad(r.SelStartColumn, r.SelStartLine) && InPad(r.SelEndColumn, r.SelEndLine) &&
                     (r.SelStartLine < r.SelEndLine ||
                      (r.SelStartLine == r.SelEndLine && r.SelStartColumn <= r.SelEndColumn));
        if (!sound)
            r.ClearSelection();
    }

    // Counts and percentages in the ranges the panel offers.
    r.CustomFunctions.resize(kCustomFunctionSlots);
    double count = runtime::RoundHalfEven(runtime::Val(r.CustomFunctions[0]));
    if (!std::isfinite(count) || count < 0)
        r.CustomFunctions[0] = u"0";
    else if (count > kMaxCustomFunctions)
        r.CustomFunctions[0] = runtime::DoubleToText(kMaxCustomFunctions);
    r.DecimalPlaces = Clamp<int16_t>(r.DecimalPlaces, 0, 200);
    if (r.EditorFontSize < 1)
        r.EditorFontSize = 14;
    r.EditorTransparency = Clamp(r.EditorTransparency, 1, 100);
    r.WindowTransparency = Clamp(r.WindowTransparency, 0, 80);
}

namespace {

// Reads at most `limit` bytes of a file; false when it cannot be opened or read.
bool ReadFileBytes(const std::filesystem::path &file, std::size_t limit, std::string &out) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    out.clear();
    char buffer[65536];
    while (out.size() < limit) {
        in.read(buffer, static_cast<std::streamsize>(std::min(sizeof buffer, limit - out.size())));
        out.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (!in)
            break;
    }
    return !in.bad();
}

// The largest record a file can hold: every text at its longest.
constexpr std::size_t kMaxRecordBytes = 2502 + (kPadLines + kCustomFunctionSlots + 2) * kMaxTextBytes;

} // namespace

bool LoadSettingsFile(const std::filesystem::path &file, SettingsRecord &record, ScreenTwips screen) {
    bool ok = true;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) && !ec)
        ok = StoreSettingsFile(file, SettingsRecord{});
    std::string bytes;
    if (!ReadFileBytes(file, kMaxRecordBytes, bytes)) {
        ok = false;
        bytes.clear();
    }
    record = DecodeSettings(bytes);
    if (NeedsFirstRunValues(record))
        ApplyFirstRunValues(record, screen);
    ApplyLoadClamps(record, screen);
    return ok;
}

bool StoreSettingsFile(const std::filesystem::path &file, const SettingsRecord &record) {
    return runtime::ReplaceFile(file, EncodeSettings(record));
}

int RemoveLeftOverTemporaries(const std::filesystem::path &appFolder) {
    const std::string settings = SettingsFilePath(appFolder).filename().string();
    return runtime::RemoveStaleTemporaries(appFolder) + runtime::RemoveStaleTemporaries(appFolder, settings) +
           runtime::RemoveStaleTemporaries(appFolder / std::filesystem::path(u8"皮肤"));
}

} // namespace app
