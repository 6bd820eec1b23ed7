/*
 * Serves Windows-style calls from plain files and Linux system calls. The INI calls parse the
 * whole file into lines that keep their own line ends, find the section and then the key between
 * its header and the next one. Reading and writing hold one lock, so a write's read, change and
 * replace are not mixed with another call in this process. Nothing read from a file is kept
 * between calls; the lasting state is that lock, a replaceable tick source with its own lock, and
 * an atomic version number.
 */
#include "platform/kernel/kernel.h"

#include "runtime/codepage.h"
#include "runtime/file_access.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <unistd.h>

namespace platform::kernel {

// ---- paths ---------------------------------------------------------------------------------

std::string LocalPath(std::u16string_view path) {
    std::u16string p(path);
    for (auto &c : p)
        if (c == u'\\')
            c = u'/';
    return runtime::ToUtf8(p);
}

std::string LocalPathNoCase(std::u16string_view path) {
    namespace fs = std::filesystem;
    std::string exact = LocalPath(path);
    std::error_code ec;
    if (exact.empty() || fs::exists(exact, ec))
        return exact;
    const QString q = QString::fromStdString(exact);
    const bool absolute = q.startsWith('/');
    const QStringList parts = q.split('/', Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    bool matching = true;
    for (const QString &part : parts) {
        QString next = current.isEmpty() || current.endsWith('/') ? current + part : current + '/' + part;
        // The listing leaves out . and .., so they are passed through as written instead of being
        // searched for.
        if (matching && !QFileInfo::exists(next) && part != "." && part != "..") {
            QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            QString found;
            for (const QString &e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
            // Once a component has no match there is no folder to list below it, so the rest is
            // appended as written.
            if (found.isEmpty())
                matching = false;
            else
                next = current.isEmpty() || current.endsWith('/') ? current + found : current + '/' + found;
        }
        current = next;
    }
    return current.toStdString();
}

// ---- INI profile strings -------------------------------------------------------------------

namespace {

// Range of first bytes of double-byte characters. Second bytes can fall in it too, so a scan must
// start at a character's first byte and step over whole characters.
bool IsLead(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// ASCII case folding that leaves double-byte characters (whose trail bytes may look like
// letters) alone.
std::string FoldCase(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (IsLead(c) && i + 1 < s.size()) {
            out += s[i];
            out += s[++i];
        } else {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
        }
    }
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Testing single bytes from the back is enough: second bytes in code page 936 start at 0x40, above
// the blanks tested here. The result is a view into the caller's text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Copies at most size - 1 bytes, not splitting a double-byte character, and a NUL.
DWORD CopyOut(std::string_view value, char *buffer, DWORD size) {
    if (size == 0 || buffer == nullptr)
        return 0;
    std::size_t n = 0;
    while (n < value.size()) {
        const std::size_t step = IsLead(static_cast<unsigned char>(value[n])) && n + 1 < value.size() ? 2 : 1;
        // Stops before a character that would not fit together with the NUL. With size 4 and two
        // double-byte characters, 2 + 2 exceeds 3, so one is copied and 2 returned.
        if (n + step > size - 1)
            break;
        n += step;
    }
    std::copy(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

struct Line {
    std::string text; // without its line end
    std::string eol;  // "\r\n", "\n" or "" (last line without an end)
};

struct IniFile {
    std::vector<Line> lines;
    bool existed = false;
    bool unreadable = false; // there, but it could not be read: it must not be written over
};

IniFile ReadIni(const std::string &path) {
    IniFile f;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code error;
        // A status other than not found counts as unreadable. The link itself is examined, so a
        // dangling link is not taken for a missing file.
        f.unreadable =
            std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found;
        return f;
    }
    f.existed = true;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string all = ss.str();
    std::size_t start = 0;
    while (start < all.size()) {
        const std::size_t nl = all.find('\n', start);
        if (nl == std::string::npos) {
            f.lines.push_back({all.substr(start), ""});
            break;
        }
        std::size_t end = nl;
        std::string eol = "\n";
        // Only a CR directly before the LF belongs to the line end. The end > start test keeps an
        // empty line from looking at the byte before it.
        if (end > start && all[end - 1] == '\r') {
            --end;
            eol = "\r\n";
        }
        f.lines.push_back({all.substr(start, end - start), eol});
        start = nl + 1;
    }
    return f;
}

// The whole file is replaced at once (a temporary beside it, renamed over it), so a full disk or
// a kill part-way leaves the old file as it was.
bool WriteIni(const std::string &path, const IniFile &f) {
    std::string bytes;
    for (const Line &l : f.lines)
        bytes += l.text + l.eol;
    return runtime::ReplaceFile(path, bytes);
}

// The section name of a "[name]" line, or nullopt.
std::optional<std::string_view> SectionOf(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() != '[')
        return std::nullopt;
    t.remove_prefix(1);
    const std::size_t close = t.find(']');
    // Text after the bracket is ignored, and without a bracket the rest of the line is the name:
    // "[ Main" gives Main.
    if (close != std::string_view::npos)
        t = t.substr(0, close);
    return Trim(t);
}

struct Entry {
    std::string_view key;
    std::string_view value;
    // Tells a line with an empty key, such as =5, from a blank or comment line.
    bool isEntry = false;
};

Entry EntryOf(std::string_view line) {
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';')
        return {};
    // Splits at the first equals sign, so "a = b=c" gives key a and value b=c. A line without one
    // is a key with an empty value.
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return {Trim(t), {}, true};
    return {Trim(t.substr(0, eq)), Trim(t.substr(eq + 1)), true};
}

std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

// Index of the section's header line, or -1.
long FindSection(const IniFile &f, std::string_view section) {
    const std::string want = FoldCase(Trim(section));
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        auto s = SectionOf(f.lines[i].text);
        if (s && FoldCase(*s) == want)
            return static_cast<long>(i);
    }
    return -1;
}

// One past the section's last line (the next header or the end).
std::size_t SectionEnd(const IniFile &f, long header) {
    std::size_t i = static_cast<std::size_t>(header) + 1;
    while (i < f.lines.size() && !SectionOf(f.lines[i].text))
        ++i;
    return i;
}

// Returns an index into the whole file, not into the section, or -1. The first of duplicate keys
// wins. header must be an index found by FindSection.
long FindKey(const IniFile &f, long header, std::string_view key) {
    const std::string want = FoldCase(Trim(key));
    const std::size_t end = SectionEnd(f, header);
    for (std::size_t i = static_cast<std::size_t>(header) + 1; i < end; ++i) {
        Entry e = EntryOf(f.lines[i].text);
        if (e.isEntry && FoldCase(e.key) == want)
            return static_cast<long>(i);
    }
    return -1;
}

std::mutex &IniMutex() {
    static std::mutex m;
    return m;
}

} // namespace

DWORD GetPrivateProfileStringA(std::string_view section, std::string_view key, std::string_view defaultValue,
                               char *buffer, DWORD size, std::u16string_view file) {
    std::lock_guard lock(IniMutex());
    const IniFile f = ReadIni(LocalPath(file));
    const long header = FindSection(f, section);
    if (header >= 0) {
        const long k = FindKey(f, header, key);
        if (k >= 0) {
            const std::string_view v = Unquote(EntryOf(f.lines[static_cast<std::size_t>(k)].text).value);
            // A stored empty value, as in key= or key="", is an answer of its own, so the default
            // is not used.
            if (v.empty()) {
                if (buffer && size)
                    buffer[0] = '\0';
                return 0;
            }
            return CopyOut(v, buffer, size);
        }
    }
    return CopyOut(TrimRight(defaultValue), buffer, size);
}

BOOL WritePrivateProfileStringA(std::string_view section, std::string_view key, std::string_view value,
                                std::u16string_view file) {
    std::lock_guard lock(IniMutex());
    const std::string path = LocalPath(file);
    IniFile f = ReadIni(path);
    // The line list is empty here, so going on would replace the file with the new key alone.
    if (f.unreadable)
        return 0;
    const std::string_view sec = Trim(section);
    const std::string_view k = Trim(key);
    const long header = FindSection(f, sec);
    // Without this, a last line b=2 and a new header [New] would run together as b=2[New].
    auto ensureEnded = [&f] {
        if (!f.lines.empty() && f.lines.back().eol.empty())
            f.lines.back().eol = "\r\n";
    };
    if (header < 0) {
        ensureEnded();
        f.lines.push_back({"[" + std::string(sec) + "]", "\r\n"});
        f.lines.push_back({std::string(k) + "=" + std::string(value), "\r\n"});
    } else {
        const long line = FindKey(f, header, k);
        if (line >= 0) {
            Line &l = f.lines[static_cast<std::size_t>(line)];
            // Copied because the key is a view into the text about to be replaced. The line keeps
            // its own end, but blanks go: "  Key = old" becomes Key=new.
            const std::string stored(EntryOf(l.text).key);
            l.text = stored + "=" + std::string(value);
        } else {
            // After the section's last non-blank line.
            std::size_t at = SectionEnd(f, header);
            // Keeps blank lines in front of the next header. With the header at 0, a=1 at 1, a
            // blank at 2 and the next header at 3, at goes from 3 to 2.
            while (at > static_cast<std::size_t>(header) + 1 && Trim(f.lines[at - 1].text).empty())
                --at;
            if (at == f.lines.size())
                ensureEnded();
            else if (at > 0 && f.lines[at - 1].eol.empty())
                f.lines[at - 1].eol = "\r\n";
            f.lines.insert(f.lines.begin() + static_cast<std::ptrdiff_t>(at),
                           Line{std::string(k) + "=" + std::string(value), "\r\n"});
        }
    }
    return WriteIni(path, f) ? 1 : 0;
}

// ---- time ----------------------------------------------------------------------------------

namespace {
std::mutex &TickMutex() {
    static std::mutex m;
    return m;
}
TickSource &CurrentTickSource() {
    static TickSource s;
    return s;
}
} // namespace

DWORD GetTickCount() {
    {
        std::lock_guard lock(TickMutex());
        // The source runs with the lock held, so it must not call GetTickCount or SetTickSource;
        // the mutex is not recursive.
        if (CurrentTickSource())
            return CurrentTickSource()();
    }
    timespec ts{};
    // CLOCK_BOOTTIME also counts time spent suspended and does not follow changes of the wall
    // clock.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    const unsigned long long ms = static_cast<unsigned long long>(ts.tv_sec) * 1000ull +
                                  static_cast<unsigned long long>(ts.tv_nsec / 1000000);
    // Keeps the low 32 bits. Across the wrap, 0x10 minus 0xFFFFFFF0 in DWORD arithmetic is still
    // 32 ms.
    return static_cast<DWORD>(ms & 0xFFFFFFFFull);
}

TickSource SetTickSource(TickSource source) {
    std::lock_guard lock(TickMutex());
    TickSource old = std::move(CurrentTickSource());
    CurrentTickSource() = std::move(source);
    return old;
}

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// ---- module and version --------------------------------------------------------------------

std::u16string GetModuleFileNameW() {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return runtime::FromUtf8(p.string());
}

std::u16string ProgramFolder() {
    std::u16string exe = GetModuleFileNameW();
    const auto slash = exe.rfind(u'/');
    // Covers the empty path of a failed lookup; otherwise /opt/app/calc gives /opt/app/.
    if (slash == std::u16string::npos)
        return u"./";
    return exe.substr(0, slash + 1);
}

namespace {
constexpr DWORD kDefaultVersion = 0x23F00206; // 6.2, build 9200
// 0 stands for the default, so 0 itself cannot be reported.
std::atomic<DWORD> g_version{0};
} // namespace

DWORD GetVersion() {
    const DWORD v = g_version.load();
    return v ? v : kDefaultVersion;
}

DWORD SetVersionForTesting(DWORD value) {
    // Returns the stored value, which is 0 and not kDefaultVersion if none was set; passing it
    // back restores the earlier state.
    return g_version.exchange(value);
}

} // namespace platform::kernel
