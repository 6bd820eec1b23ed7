/*
 * Answers registry reads from an in-memory map and the Linux desktop's settings. Opening a key
 * joins the root or parent handle and the sub-key into one folded path, checks that it exists and
 * records it under a new handle. Querying finds the path by handle, prefers a seeded value and
 * otherwise asks the desktop. These steps share one store whose mutex stays locked while the
 * lookups run, so a replaced lookup must not call back into functions that lock it.
 */
#include "platform/registry/registry.h"

#include "runtime/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTextStream>
#include <QUrl>

#include <chrono>
#include <map>
#include <mutex>

namespace platform::registry {

namespace {

// One of these bits is enough to refuse an open; KEY_READ, 0x20019, shares none of them.
constexpr DWORD kWriteRights = 0x0002 | 0x0004 | 0x0020 | 0x10000 | 0x40000 | 0x80000;
// The key constants are compared with Join's output, so they must be written folded: lower case,
// the root's name first, single separators.
constexpr const char *kDesktopKey = "hkey_current_user\\control panel\\desktop";
// Where the system-information tool is named: its full path, and the folder that holds it.
constexpr const char *kSysInfoKey = "hkey_local_machine\\software\\microsoft\\shared tools\\msinfo";
constexpr const char *kSysInfoFolderKey = "hkey_local_machine\\software\\microsoft\\shared tools location";

struct Value {
    DWORD type = REG_SZ;
    std::string bytes;
};

struct Store {
    std::mutex mutex;
    std::map<std::string, std::map<std::string, Value>> keys; // folded key path → folded name → value
    std::map<HKEY, std::string> open;                         // open handle → folded key path
    // Starts far below the roots at 0x80000000, because RootName is asked first and would claim an
    // equal number.
    HKEY nextHandle = 0x1000;
    bool desktopAnswer = true;
    WallpaperSource wallpaper;
    SystemInfoSource systemInfo;
    std::chrono::steady_clock::time_point cachedAt{};
    std::optional<std::string> cached;
    // Needed beside cached, since an empty cached is also a valid answer: the desktop names no
    // wallpaper.
    bool hasCache = false;
};

Store &TheStore() {
    static Store store;
    return store;
}

// ASCII case folding that leaves double-byte characters alone.
std::string Fold(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < s.size()) {
            out += s[i];
            out += s[++i];
        } else {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c);
        }
    }
    return out;
}

const char *RootName(HKEY root) {
    switch (root) {
    case HKEY_CLASSES_ROOT:
        return "hkey_classes_root";
    case HKEY_CURRENT_USER:
        return "hkey_current_user";
    case HKEY_LOCAL_MACHINE:
        return "hkey_local_machine";
    case HKEY_USERS:
        return "hkey_users";
    case HKEY_PERFORMANCE_DATA:
        return "hkey_performance_data";
    case HKEY_CURRENT_CONFIG:
        return "hkey_current_config";
    case HKEY_DYN_DATA:
        return "hkey_dyn_data";
    default:
        return nullptr;
    }
}

// The full folded path of a root plus a sub-key, with empty names dropped.
std::string Join(const std::string &base, std::string_view sub) {
    std::string out = base;
    std::string part;
    auto flush = [&] {
        if (!part.empty())
            out += "\\" + Fold(part);
        part.clear();
    };
    for (char c : sub) {
        if (c == '\\')
            flush();
        else
            part += c;
    }
    flush();
    return out;
}

// Whether path is the answered key or one of the keys above it.
bool OnAnsweredPath(const std::string &path, const char *answered) {
    // The added separator makes whole names match: a path ending in \shared tools is above \shared
    // tools\msinfo but not above \shared tools location.
    return path == answered || std::string(answered).rfind(path + "\\", 0) == 0;
}

std::optional<std::string> SystemInfoProgram(const Store &s) {
    return s.systemInfo ? s.systemInfo() : DesktopSystemInfoProgram();
}

// The desktop key exists even when no wallpaper is found, while the system-information keys need
// an installed program. The path test comes first, so other keys cause no program search. A seeded
// key also makes the keys above it exist.
bool KeyExists(const Store &s, const std::string &path) {
    if (path.find('\\') == std::string::npos)
        return true; // a root
    if (s.desktopAnswer && OnAnsweredPath(path, kDesktopKey))
        return true;
    if (s.desktopAnswer && (OnAnsweredPath(path, kSysInfoKey) || OnAnsweredPath(path, kSysInfoFolderKey)) &&
        SystemInfoProgram(s))
        return true;
    for (const auto &[key, values] : s.keys)
        if (key == path || key.rfind(path + "\\", 0) == 0)
            return true;
    return false;
}

// Gives a tool's trimmed output, or nothing if it is missing, fails or takes over two seconds. The
// limit matters because a registry query holds the store's lock meanwhile.
std::optional<std::string> RunAndRead(const QString &program, const QStringList &args) {
    if (QStandardPaths::findExecutable(program).isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(2000)) {
        p.kill();
        p.waitForFinished(500);
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
}

std::optional<std::string> FromUriOrPath(QString v) {
    v = v.trimmed();
    if (v.size() >= 2 && (v.startsWith('\'') || v.startsWith('"')) && v.endsWith(v.front()))
        v = v.mid(1, v.size() - 2);
    if (v.isEmpty())
        return std::nullopt;
    if (v.startsWith(QLatin1String("file:")))
        v = QUrl(v).toLocalFile();
    if (v.isEmpty())
        return std::nullopt;
    return v.toStdString();
}

std::optional<std::string> GnomeWallpaper() {
    auto out = RunAndRead("gsettings", {"get", "org.gnome.desktop.background", "picture-uri"});
    if (!out)
        return std::nullopt;
    return FromUriOrPath(QString::fromStdString(*out));
}

std::optional<std::string> MateWallpaper() {
    auto out = RunAndRead("gsettings", {"get", "org.mate.background", "picture-filename"});
    if (!out)
        return std::nullopt;
    return FromUriOrPath(QString::fromStdString(*out));
}

std::optional<std::string> XfceWallpaper() {
    auto list = RunAndRead("xfconf-query", {"-c", "xfce4-desktop", "-l"});
    if (!list)
        return std::nullopt;
    for (const QString &prop : QString::fromStdString(*list).split('\n', Qt::SkipEmptyParts)) {
        // Only properties with this ending are asked for, and the first that yields a path wins.
        if (!prop.trimmed().endsWith(QLatin1String("/last-image")))
            continue;
        auto v = RunAndRead("xfconf-query", {"-c", "xfce4-desktop", "-p", prop.trimmed()});
        if (v) {
            if (auto p = FromUriOrPath(QString::fromStdString(*v)))
                return p;
        }
    }
    return std::nullopt;
}

std::optional<std::string> KdeWallpaper() {
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QLatin1String("/plasma-org.kde.plasma.desktop-appletsrc");
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&f);
    bool inImageGroup = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith('[')) {
            // Each header switches the state, so an Image= line counts only under a matching
            // group, such as [Containments][1][Wallpaper][org.kde.image][General].
            inImageGroup = line.contains(QLatin1String("[Wallpaper][org.kde.image][General]"));
            continue;
        }
        if (inImageGroup && line.startsWith(QLatin1String("Image=")))
            return FromUriOrPath(line.mid(6));
    }
    return std::nullopt;
}

std::optional<std::string> Wallpaper(Store &s) {
    if (s.wallpaper)
        return s.wallpaper();
    const auto now = std::chrono::steady_clock::now();
    // For two seconds the same answer is given, so a caller asking first for the size and then for
    // the data starts the desktop tools once and sees one file.
    if (s.hasCache && now - s.cachedAt < std::chrono::seconds(2))
        return s.cached;
    s.cached = DesktopWallpaperFile();
    s.cachedAt = now;
    s.hasCache = true;
    return s.cached;
}

} // namespace

std::optional<std::string> DesktopSystemInfoProgram() {
    // Programs of the desktops that show the system's hardware and software, best first.
    static const char *const kPrograms[] = {
        "hardinfo2", "hardinfo", "kinfocenter", "gnome-system-monitor", "mate-system-monitor", "xfce4-about"};
    for (const char *program : kPrograms) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (!found.isEmpty())
            return QFileInfo(found).absoluteFilePath().toStdString();
    }
    return std::nullopt;
}

// Asks the session's own desktop first. If it is another one or yields nothing, GNOME, XFCE and
// KDE are tried in that order, so the answer can come from a desktop not in use.
std::optional<std::string> DesktopWallpaperFile() {
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper();
    if (desktop.contains("XFCE")) {
        if (auto p = XfceWallpaper())
            return p;
    } else if (desktop.contains("KDE")) {
        if (auto p = KdeWallpaper())
            return p;
    } else if (desktop.contains("MATE")) {
        if (auto p = MateWallpaper())
            return p;
    }
    if (auto p = GnomeWallpaper())
        return p;
    if (auto p = XfceWallpaper())
        return p;
    return KdeWallpaper();
}

LONG RegOpenKeyExA(HKEY key, std::string_view subKey, DWORD, DWORD desired, HKEY *result) {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    // Cleared before the checks, so a failed open leaves 0 and not an old handle.
    if (result)
        *result = 0;
    std::string base;
    if (const char *root = RootName(key))
        base = root;
    else if (auto it = s.open.find(key); it != s.open.end())
        base = it->second;
    else
        return ERROR_INVALID_HANDLE;
    // Comes before the existence test: a write request on a missing key gets ERROR_ACCESS_DENIED,
    // not ERROR_FILE_NOT_FOUND.
    if (desired & kWriteRights)
        return ERROR_ACCESS_DENIED;
    const std::string path = Join(base, subKey);
    if (!KeyExists(s, path))
        return ERROR_FILE_NOT_FOUND;
    // Opening the same path twice gives two handles, and each has to be closed.
    const HKEY h = s.nextHandle++;
    s.open[h] = path;
    if (result)
        *result = h;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, std::string_view valueName, DWORD *type, std::uint8_t *data, DWORD *size) {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    std::string path;
    if (const char *root = RootName(key))
        path = root;
    else if (auto it = s.open.find(key); it != s.open.end())
        path = it->second;
    else
        return ERROR_INVALID_HANDLE;
    const std::string name = Fold(valueName);
    std::optional<Value> value;
    if (auto k = s.keys.find(path); k != s.keys.end()) {
        if (auto v = k->second.find(name); v != k->second.end())
            value = v->second;
    }
    if (!value && s.desktopAnswer && path == kDesktopKey && name == "wallpaper") {
        if (auto file = Wallpaper(s)) {
            std::string ansi = runtime::ToAnsi(runtime::FromUtf8(*file));
            ansi.push_back('\0');
            value = Value{REG_SZ, std::move(ansi)};
        }
    }
    if (!value && s.desktopAnswer &&
        ((path == kSysInfoKey && name == "path") || (path == kSysInfoFolderKey && name == "msinfo"))) {
        if (auto program = SystemInfoProgram(s)) {
            // For /usr/bin/hardinfo the first key gives the full path and the second /usr/bin.
            std::string text = path == kSysInfoKey
                                   ? *program
                                   : QFileInfo(QString::fromStdString(*program)).absolutePath().toStdString();
            std::string ansi = runtime::ToAnsi(runtime::FromUtf8(text));
            ansi.push_back('\0');
            value = Value{REG_SZ, std::move(ansi)};
        }
    }
    if (!value)
        return ERROR_FILE_NOT_FOUND;
    // Set before the size check, so the type is known even with ERROR_MORE_DATA.
    if (type)
        *type = value->type;
    const DWORD need = static_cast<DWORD>(value->bytes.size());
    // Without size a buffer's length is unknown, so data is refused; with both null the call
    // reports only existence and type.
    if (!size)
        return data ? ERROR_INVALID_HANDLE : ERROR_SUCCESS;
    if (data) {
        // A 6-byte path needs 7 with its NUL: with *size 6 nothing is copied and *size becomes 7.
        // With data null, the needed size is filled in and the call succeeds.
        if (*size < need) {
            *size = need;
            return ERROR_MORE_DATA;
        }
        std::copy(value->bytes.begin(), value->bytes.end(), data);
    }
    *size = need;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    // Roots are not in the open map; closing one succeeds and changes nothing.
    if (RootName(key))
        return ERROR_SUCCESS;
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.open.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

int OpenKeyCount() {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    return static_cast<int>(s.open.size());
}

void SeedString(HKEY root, std::string_view path, std::string_view valueName, std::string_view ansiText) {
    std::string bytes(ansiText);
    bytes.push_back('\0');
    // No lock is taken here, since SeedValue takes the same non-recursive mutex.
    SeedValue(root, path, valueName, REG_SZ, std::move(bytes));
}

void SeedValue(HKEY root, std::string_view path, std::string_view valueName, DWORD type, std::string bytes) {
    const char *rootName = RootName(root);
    // Only predefined roots are accepted; an open handle is ignored without an error.
    if (!rootName)
        return;
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    s.keys[Join(rootName, path)][Fold(valueName)] = Value{type, std::move(bytes)};
}

// Open handles and replaced sources stay. A handle to a removed key can still be closed, but its
// seeded values are gone.
void ClearStore(bool keepDesktopAnswer) {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    s.keys.clear();
    s.desktopAnswer = keepDesktopAnswer;
    s.hasCache = false;
}

WallpaperSource SetWallpaperSource(WallpaperSource source) {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    WallpaperSource old = std::move(s.wallpaper);
    s.wallpaper = std::move(source);
    // Otherwise a desktop answer up to two seconds old could return once the source is removed
    // again.
    s.hasCache = false;
    return old;
}

SystemInfoSource SetSystemInfoSource(SystemInfoSource source) {
    Store &s = TheStore();
    std::lock_guard lock(s.mutex);
    SystemInfoSource old = std::move(s.systemInfo);
    s.systemInfo = std::move(source);
    return old;
}

} // namespace platform::registry
