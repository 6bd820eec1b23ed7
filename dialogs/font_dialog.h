// 字体对话框_m: the editor font chosen in the system's font dialog.
//
// ShowFontDialog shows the font dialog and, when the user confirms it, writes the chosen face
// name, size, bold, italic and underline back into the font it was given. Only these five are
// read or written: strikethrough, character set and colour chosen in the dialog are not carried
// over. The size comes back as a whole number of points (tenths rounded, halves to even: 10.5
// gives 10, 11.5 gives 12); a weight below 700 (semibold 600 included) is not bold; an empty face
// name leaves the name as it was. The dialog has no owner window and opens on its own default
// font, not on the font given. Cancel, or a dialog that cannot be shown, leaves the font
// untouched and gives false.
//
// Callers (设置字体 of the main window and of the panel) pass the editor's font and then copy
// its properties into the settings record themselves.
#pragma once

#include "platform/gdi/gdi.h"

#include <string>
#include <string_view>

namespace platform::forms {
class Surface;
}

namespace dialogs::字体对话框_m {

// A font object with the properties the dialog edits. Strikethru is carried along untouched.
struct FontObject {
    std::u16string Name;
    double Size = 9; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethru = false;
};

// Shows the font dialog; true after the font has been updated, false (font unchanged) when the
// user cancelled or the dialog failed.
bool ShowFontDialog(FontObject &font);
// The same for the font of a drawing surface (the editor's picture box): its FontName, FontSize,
// FontBold, FontItalic and FontUnderline.
bool ShowFontDialog(platform::forms::Surface &surface);

// The face name as code-page bytes in the 32-byte field of a font description, zero-filled; a
// name that does not fit is cut at a character boundary so that at least one zero byte remains.
void FaceNameToBytes(std::u16string_view name, char (&field)[platform::gdi::LF_FACESIZE]);
// The face name in a 32-byte field, cut before its first zero byte.
std::u16string FaceNameFromBytes(const char (&field)[platform::gdi::LF_FACESIZE]);

} // namespace dialogs::字体对话框_m
