// The program's name, version and contact details, as the build sets them (see
// dialogs/CMakeLists.txt), in the forms the about box and the dialogs' messages show.
#pragma once

#include <string>

namespace dialogs {

// The application title: the caption of the dialogs' message boxes and the about box's title.
std::u16string ApplicationTitle();
// "V" & major & "." & minor & "." & revision.
std::u16string VersionText();
std::u16string ContactMail();
std::u16string HomePage();
// The contact details of the about box's text box, lines parted by CR LF.
std::u16string ContactText();
// The link of 电邮联系: "mailto:" & the address & "?subject=关于" & the title.
std::u16string MailLink();

} // namespace dialogs
