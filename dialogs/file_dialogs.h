// 打开保存: the open-file and save-file dialogs, and the plain text files (*.TXT) of the pad.
//
// Both dialogs are modal and run on the user-interface thread. They share one dialog record that
// is kept between calls, so a field a call does not set keeps what the previous dialog left there
// (the open dialog starts on the filter the last dialog ended on).
//
// Filters are given as "description|pattern|description|pattern", e.g. "文本文件|*.TXT"; a
// pattern matches names without regard to case ("*.TXT" lists notes.txt too). Flags: 0 takes
// kDefaultFlags.
//
// Paths are the system's: folders separated by "/". The path splitters also take "\" (a "\"
// anywhere wins over "/").
#pragma once

#include "app/model/text_file.h"
#include "platform/user/user.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dialogs::打开保存 {

using platform::user::HWND;

// OFN_HIDEREADONLY | OFN_CREATEPROMPT | OFN_EXPLORER | OFN_NODEREFERENCELINKS | OFN_LONGNAMES:
// both dialogs' default, and what 打开文本 passes.
inline constexpr std::uint32_t kDefaultFlags = 0x382004;
// OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_LONGNAMES: what 保存为文本 passes.
inline constexpr std::uint32_t kSaveTextFlags = 0x280006;
inline constexpr char16_t kOpenTextFilter[] = u"文本文件|*.TXT";
inline constexpr char16_t kSaveTextFilter[] = u"文本文件|*.TXT|";

// The open dialog. names is an in/out list indexed from 0: an element 0 that is not empty on
// entry names the starting folder (GetFolderPart of it; otherwise the program folder). True when
// the user chose a file: element 0 is then the folder, ending in "/", and elements 1 to n the
// chosen names (n is 1 for a single selection; several with OFN_ALLOWMULTISELECT). False when
// cancelled or failed: names then holds element 0 alone, as it came in.
bool ShowOpenDialog(HWND owner, std::uint32_t flags, std::u16string_view filter,
                    std::vector<std::u16string> &names);

// The save dialog. A non-empty fileName on entry gives the starting folder and the default name
// (its file part without the extension). True with the chosen full path in fileName: the chosen
// filter's extension (".TXT" for "*.TXT"; nothing for "*.*" or a pattern without ".") is appended
// when the name does not already end with it, letter case included (notes.txt becomes
// notes.txt.TXT). With OFN_OVERWRITEPROMPT an existing file is replaced only after the user
// agreed, the appended extension included; a refusal there shows the dialog again. False with
// fileName unchanged when cancelled or failed.
bool ShowSaveDialog(HWND owner, std::uint32_t flags, std::u16string_view filter, std::u16string &fileName);

// The path up to and including its last "\" (only when there is none, its last "/"); the whole
// path when it has neither. GetFolderPart("a/b\c") is "a/b\".
std::u16string GetFolderPart(std::u16string_view path);
// The text after that separator; the whole path when it has none. GetFilePart("a\b/c") is "b/c".
std::u16string GetFilePart(std::u16string_view path);

// The text files: lines in code page 936, each written with CR LF (see app/model/text_file.h).
using app::ReadTextLines;
using app::WriteTextLines;

// What the main window's commands ask for:
// 打开文本: the open dialog over owner with kDefaultFlags and "文本文件|*.TXT"; the chosen file's
// full path (element 0 & element 1), or nothing when cancelled.
std::optional<std::u16string> ChooseTextFileToOpen(HWND owner);
// 保存为文本: the save dialog over owner with kSaveTextFlags and "文本文件|*.TXT|" and no default
// name; the full path to write (".TXT" appended as above), or nothing when cancelled.
std::optional<std::u16string> ChooseTextFileToSave(HWND owner);

} // namespace dialogs::打开保存
