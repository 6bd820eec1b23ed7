/*
 * Carries a font's face name, size and three style flags through the system dialog and back. The
 * surface overload packs a surface's properties into a FontObject and hands it to the FontObject
 * overload, which fills a LOGFONTA, shows the dialog and unpacks the answer. Both write only after
 * a confirmation, so every early return leaves the caller's font as it was.
 */
#include "dialogs/font_dialog.h"

#include "platform/comdlg/comdlg.h"
#include "platform/forms/forms.h"
#include "runtime/codepage.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

namespace dialogs::字体对话框_m {

namespace gdi = platform::gdi;
namespace comdlg = platform::comdlg;

void FaceNameToBytes(std::u16string_view name, char (&field)[gdi::LF_FACESIZE]) {
    std::memset(field, 0, sizeof field);
    std::size_t used = 0;
    for (std::size_t i = 0; i < name.size();) {
        // one character at a time (a surrogate pair together), so that no character is cut
        const std::size_t units = (name[i] >= 0xD800 && name[i] < 0xDC00 && i + 1 < name.size()) ? 2 : 1;
        const std::string bytes = runtime::ToAnsi(name.substr(i, units));
        // The last of the 32 bytes is kept for the terminating zero: with 30 bytes used, a
        // two-byte character would make 32, more than 31, and ends the copy.
        if (used + bytes.size() > sizeof field - 1)
            break;
        std::memcpy(field + used, bytes.data(), bytes.size());
        used += bytes.size();
        i += units;
    }
}

std::u16string FaceNameFromBytes(const char (&field)[gdi::LF_FACESIZE]) {
    // strnlen stops at the field's end, so a field with no zero byte is read as 32 bytes and no
    // further.
    return runtime::FromAnsi(std::string_view(field, strnlen(field, sizeof field)));
}

bool ShowFontDialog(FontObject &font) {
    gdi::LOGFONTA face; // every field zero
    if (font.Bold)
        face.lfWeight = 700;
    if (font.Italic)
        face.lfItalic = 1;
    if (font.Underline)
        face.lfUnderline = 1;
    FaceNameToBytes(font.Name, face.lfFaceName);

    comdlg::CHOOSEFONTA record;
    record.lStructSize = 60;
    // the dialog works on its own zero-filled copy of the description
    std::unique_ptr<gdi::LOGFONTA> block(new (std::nothrow) gdi::LOGFONTA());
    if (!block)
        return false;
    *block = face;
    record.lpLogFont = block.get();
    // iPointSize counts tenths of a point: 10.5 becomes 105.
    record.iPointSize = static_cast<int>(std::nearbyint(font.Size * 10));
    record.Flags = comdlg::CF_SCREENFONTS | comdlg::CF_EFFECTS; // 257: not initialised from the record
    if (comdlg::ChooseFontA(record) != 1)
        return false;

    face = *block;
    font.Bold = face.lfWeight >= 700;
    font.Italic = face.lfItalic == 1;
    font.Underline = face.lfUnderline == 1;
    if (std::u16string name = FaceNameFromBytes(face.lfFaceName); !name.empty())
        font.Name = std::move(name);
    font.Size = std::nearbyint(record.iPointSize / 10.0);
    return true;
}

bool ShowFontDialog(platform::forms::Surface &surface) {
    // The values are positional and must follow the order of FontObject's members.
    FontObject font{surface.FontName(),   surface.FontSize(),      surface.FontBold(),
                    surface.FontItalic(), surface.FontUnderline(), surface.FontStrikethru()};
    if (!ShowFontDialog(font))
        return false;
    surface.SetFontBold(font.Bold);
    surface.SetFontItalic(font.Italic);
    surface.SetFontUnderline(font.Underline);
    surface.SetFontName(font.Name);
    surface.SetFontSize(font.Size);
    return true;
}

} // namespace dialogs::字体对话框_m
