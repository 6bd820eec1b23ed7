/*
 * Turns the UTF-8 build settings into the UTF-16 texts the dialogs show, building each one anew on
 * every call. The contact text and the mail link are composed from the simpler getters, so a
 * changed setting reaches them too.
 */
#include "dialogs/program_info.h"

#include "dialogs/about_settings.h"
#include "runtime/codepage.h"
#include "runtime/vb_runtime.h"

namespace dialogs {

namespace s = about_settings;

std::u16string ApplicationTitle() {
    return runtime::FromUtf8(s::kTitle);
}

std::u16string VersionText() {
    return runtime::FromUtf8("V" + std::to_string(s::kVersionMajor) + "." + std::to_string(s::kVersionMinor) +
                             "." + std::to_string(s::kVersionRevision));
}

std::u16string ContactMail() {
    return runtime::FromUtf8(s::kContactMail);
}

std::u16string HomePage() {
    return runtime::FromUtf8(s::kHomePage);
}

std::u16string ContactText() {
    const std::u16string set = runtime::FromUtf8(s::kContactText);
    // A set text replaces the default lines. CR LF is first reduced to LF, so that widening LF
    // afterwards does not double the CR in breaks that were already complete.
    if (!set.empty())
        return runtime::Replace(runtime::Replace(set, u"\r\n", u"\n"), u"\n", u"\r\n");
    return u"主页：" + HomePage() + u"\r\n电邮：" + ContactMail();
}

std::u16string MailLink() {
    return u"mailto:" + ContactMail() + u"?subject=关于" + ApplicationTitle();
}

} // namespace dialogs
