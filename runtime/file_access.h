// Whole-file access as the calculator's files need it: opening only regular files for reading,
// and replacing a file so that it is never seen half written.
//
// A file is replaced through a temporary beside it, named "." + the file's name + ".tmp" + the
// writer's process id + "-" + an unpredictable tag (".计算器.设.tmp4711-q3ZxK0aB"). The temporary is
// created exclusively and never through a link, flushed to disk and renamed over the file. A
// writer that is killed half-way leaves only its temporary; the temporaries whose writer no longer
// runs are removed by RemoveStaleTemporaries.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace runtime {

// Opens the file for reading (a link is followed to what it names) when it is a regular file;
// -1 for anything else: missing, unreadable, a folder, a device, a FIFO or a socket. Opening never
// waits for a writer. The caller closes the descriptor.
int OpenRegularFile(const std::filesystem::path &file);

// Replaces the file by one holding bytes: a new temporary is written, flushed to disk and renamed
// over the file (a link of that name is replaced, not followed), and the folder is flushed. A file
// that is replaced keeps its permissions. The stale temporaries of the same name go first. False
// when any step failed; the old file is then as it was and no temporary is left.
bool ReplaceFile(const std::filesystem::path &file, std::string_view bytes);

// The name of a temporary of the file `name` written by process `pid`.
std::string TemporaryName(std::string_view name, long pid, std::string_view tag);

// Removes the temporaries in the folder that a writer left behind: regular files of this user
// named as above whose writer's process no longer runs. With a name, only that file's temporaries,
// and also the form "name.tmp" + process id that earlier builds wrote. Files of live writers,
// other users' files, links and every other name are left alone. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path &folder, std::string_view name = {});

// True when a process of that id runs (of any user).
bool ProcessRuns(long pid);

// A tag for a temporary's name: eight letters and digits from the system's random source.
std::string RandomTemporaryTag();
// Tests: replaces the source of the tags of temporary names (letters and digits only). An empty
// function restores RandomTemporaryTag. Returns the previous source.
using TemporaryTagSource = std::function<std::string()>;
TemporaryTagSource SetTemporaryTagSource(TemporaryTagSource source);

} // namespace runtime
