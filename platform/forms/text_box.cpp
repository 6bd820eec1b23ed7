// The text box: a one-line editor, or a multi-line one with its scroll bars, holding text with
// CR LF line ends as the program sees it.
#include "platform/forms/controls.h"

#include "platform/forms/forms_internal.h"
#include "runtime/codepage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace platform::forms {

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";

QString Q(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// toRawText gives the document's own separators, U+2029 between paragraphs and U+2028 within one,
// rather than a line feed.
bool IsBreak(QChar c) {
    return c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The text as the editor holds it: CR LF and lone CR or LF as line breaks.
QString EditorText(std::u16string_view text) {
    QString out = Q(text);
    // The pair must go first; replacing lone CRs before it would turn each CR LF into two line
    // breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

// The password character of a one-line box.
class PasswordStyle : public QProxyStyle {
  public:
    // QProxyStyle takes ownership of its base style. A fresh instance of the same name is made for
    // it, so that the application's shared style is not taken over.
    explicit PasswordStyle(QChar shown)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), shown_(shown) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter)
            return shown_.unicode();
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

  private:
    QChar shown_;
};

} // namespace

TextBox::TextBox(QWidget *container) : QWidget(container), Control(this) {
    SetDefaultColours(0x80000008 /* window text */, 0x80000005 /* window */);
    RaiseClickOnRelease(&Click, &DblClick);
    Build(u"");
}

TextBox::~TextBox() {
    // The editor is destroyed after this body, as a child widget. A signal from it by then would
    // reach TextEdited on a half-destroyed box.
    if (edit_) {
        edit_->blockSignals(true);
        edit_->document()->blockSignals(true);
    }
    if (line_)
        line_->blockSignals(true);
}

QWidget *TextBox::EditPart() const {
    return multiLine_ ? static_cast<QWidget *>(edit_) : static_cast<QWidget *>(line_);
}

// Replaces the editor with one that fits multiLine_, which must be set beforehand. Afterwards
// exactly one of line_ and edit_ is set, and the other methods choose their branch by that.
// Settings kept in members are applied again, but the caret and selection are not carried over.
void TextBox::Build(const std::u16string &text) {
    QWidget *old = line_ ? static_cast<QWidget *>(line_) : static_cast<QWidget *>(edit_);
    const bool hadFocus = old && old->hasFocus();
    line_ = nullptr;
    edit_ = nullptr;
    if (old) {
        ForgetPart(old);
        if (auto *editor = qobject_cast<QPlainTextEdit *>(old))
            ForgetPart(editor->viewport());
        setFocusProxy(nullptr);
        old->hide();
        // Not deleted at once, because the call may come from a handler that the old editor's own
        // event started.
        old->deleteLater();
    }
    // The style is a child of the old line editor and goes with it.
    passwordStyle_ = nullptr;
    if (multiLine_) {
        edit_ = new QPlainTextEdit(this);
        edit_->setTabChangesFocus(true);
        edit_->setFrameShape(QFrame::StyledPanel);
        WatchPart(edit_, kKeys | kFocus);
        WatchPart(edit_->viewport(), kMouse);
        // Qt reports this before textChanged, so TextEdited knows where the new characters stand
        // and how many there are when it has to cut them.
        connect(edit_->document(), &QTextDocument::contentsChange, this, [this](int at, int, int added) {
            insertedAt_ = at;
            inserted_ = added;
        });
        connect(edit_, &QPlainTextEdit::textChanged, this, [this] { TextEdited(); });
    } else {
        line_ = new QLineEdit(this);
        WatchPart(line_, kAll);
        connect(line_, &QLineEdit::textChanged, this, [this] { TextEdited(); });
    }
    QWidget *part = EditPart();
    part->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
    setFocusProxy(part);
    part->setGeometry(rect());
    part->show();
    // Filling the new editor is no edit: TextEdited returns at once, so neither the length limit
    // nor Change applies.
    settingText_ = true;
    if (edit_) {
        edit_->setPlainText(EditorText(text));
        edit_->setReadOnly(locked_);
        ApplyScrollBars();
    } else {
        line_->setMaxLength(INT_MAX); // the limit is kept here: text set by code is not cut
        line_->setText(Q(text));
        line_->setReadOnly(locked_);
        if (!passwordChar_.empty()) {
            auto *style = new PasswordStyle(QChar(passwordChar_.front()));
            style->setParent(line_);
            line_->setStyle(style);
            passwordStyle_ = style;
            line_->setEchoMode(QLineEdit::Password);
        }
    }
    settingText_ = false;
    // Comes after the echo mode is set, which it tests.
    ApplyInputMethod();
    // The starting point for the next comparison in TextEdited; without it the first signal could
    // raise Change for an unchanged text.
    last_ = Text();
    if (hadFocus)
        part->setFocus(Qt::OtherFocusReason);
}

void TextBox::ApplyScrollBars() {
    if (!edit_)
        return;
    const bool horizontal = scrollBars_ == vbHorizontal || scrollBars_ == vbBoth;
    const bool vertical = scrollBars_ == vbVertical || scrollBars_ == vbBoth;
    // Long lines wrap at the box's width unless there is a horizontal bar to scroll them with.
    edit_->setLineWrapMode(horizontal ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    edit_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TextBox::ApplyInputMethod() {
    QWidget *part = EditPart();
    if (imeMode_ == vbIMEDisable)
        part->setAttribute(Qt::WA_InputMethodEnabled, false);
    else if (!(line_ && line_->echoMode() == QLineEdit::Password) && !locked_)
        part->setAttribute(Qt::WA_InputMethodEnabled, true);
}

void TextBox::SetMultiLine(bool on) {
    if (on == multiLine_)
        return;
    // Must be read before Build, which discards the editor that holds it.
    const std::u16string text = Text();
    multiLine_ = on;
    Build(text);
}

void TextBox::SetScrollBars(int bars) {
    scrollBars_ = std::clamp(bars, static_cast<int>(vbSBNone), static_cast<int>(vbBoth));
    ApplyScrollBars();
}

QString TextBox::RawText() const {
    return edit_ ? edit_->document()->toRawText() : line_->text();
}

std::u16string TextBox::Text() const {
    if (line_)
        return line_->text().toStdU16String();
    // The document's own characters (toPlainText would turn a no-break space into a space).
    std::u16string out;
    for (QChar c : edit_->document()->toRawText()) {
        // A break is one character in the document but two in the program's text, so positions
        // differ by one for each break before them. RawToText and TextToRaw convert between the
        // two.
        if (IsBreak(c))
            out += kCrLf;
        else
            out += c.unicode();
    }
    return out;
}

void TextBox::SetText(std::u16string_view text) {
    settingText_ = true;
    if (line_) {
        line_->setText(Q(text));
    } else {
        edit_->setPlainText(EditorText(text));
    }
    // The editor's own signals were muted; this single call then raises Change, once, if the text
    // differs. Text set here may exceed the limit.
    settingText_ = false;
    TextEdited(true);
}

void TextBox::SetMaxLength(int length) {
    // 0 means no limit. A text already longer is left as it is.
    maxLength_ = std::max(0, length);
}

void TextBox::SetPasswordChar(std::u16string_view character) {
    passwordChar_ = std::u16string(character.substr(0, 1));
    // The style and echo mode are set only in Build, so the editor is rebuilt. A multi-line box
    // just keeps the character for when it becomes one-line.
    if (!multiLine_)
        Build(Text());
}

void TextBox::SetIMEMode(int mode) {
    imeMode_ = mode;
    ApplyInputMethod();
}

void TextBox::SetLocked(bool on) {
    locked_ = on;
    if (line_)
        line_->setReadOnly(on);
    else
        edit_->setReadOnly(on);
    ApplyInputMethod();
}

// ---- positions in the CR LF text -------------------------------------------------------------

int TextBox::RawToText(int raw) const {
    if (line_)
        return raw;
    const QString text = RawText();
    int position = 0;
    // For "ab", a break and "cd", raw position 3 (before the c) becomes 4.
    for (int i = 0; i < raw && i < text.size(); ++i)
        position += IsBreak(text.at(i)) ? 2 : 1;
    return position;
}

int TextBox::TextToRaw(int position) const {
    if (line_)
        return std::clamp(position, 0, static_cast<int>(line_->text().size()));
    const QString text = RawText();
    int raw = 0, at = 0;
    // A position between CR and LF moves on past the break: in "ab\r\ncd" both 3 and 4 give raw 3.
    // Positions past the end give the end.
    while (raw < text.size() && at < position) {
        at += IsBreak(text.at(raw)) ? 2 : 1;
        ++raw;
    }
    return raw;
}

int TextBox::SelStart() const {
    // Without a selection QLineEdit has no selection start to report (-1), so the caret position
    // stands in.
    if (line_)
        return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    return RawToText(edit_->textCursor().selectionStart());
}

int TextBox::SelLength() const {
    if (line_)
        return static_cast<int>(line_->selectedText().size());
    const QTextCursor c = edit_->textCursor();
    // Both ends are converted before subtracting, so that a selected break counts as two.
    return RawToText(c.selectionEnd()) - RawToText(c.selectionStart());
}

// Also drops the selection, so a caller that wants both sets the start first and the length after
// it.
void TextBox::SetSelStart(int start) {
    const int raw = TextToRaw(std::max(0, start));
    if (line_) {
        line_->setCursorPosition(raw);
        return;
    }
    QTextCursor c = edit_->textCursor();
    c.setPosition(raw);
    edit_->setTextCursor(c);
}

void TextBox::SetSelLength(int length) {
    const int start = SelStart();
    const int from = TextToRaw(start), to = TextToRaw(start + std::max(0, length));
    if (line_) {
        line_->setSelection(from, to - from);
        return;
    }
    QTextCursor c = edit_->textCursor();
    c.setPosition(from);
    // Keeping the anchor at the start leaves the caret at the end of the selection.
    c.setPosition(to, QTextCursor::KeepAnchor);
    edit_->setTextCursor(c);
}

std::u16string TextBox::SelText() const {
    const int start = SelStart();
    return Text().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(SelLength()));
}

// Replaces the selection, or inserts at the caret if there is none. Change follows through the
// editor's textChanged signal.
void TextBox::SetSelText(std::u16string_view text) {
    if (line_)
        line_->insert(Q(text));
    else
        edit_->textCursor().insertText(EditorText(text));
}

// ---- typing ------------------------------------------------------------------------------------

void TextBox::Insert(const QString &text) {
    if (locked_)
        return;
    if (line_)
        line_->insert(text);
    else
        edit_->textCursor().insertText(text);
}

// Carries out KeyPress codes as edits: 8 deletes backwards, 13 breaks the line in a multi-line box
// and does nothing in a one-line one, and other codes are inserted as characters.
void TextBox::TypeInstead(const std::vector<std::int16_t> &codes) {
    for (std::int16_t code : codes) {
        if (code == 8) {
            if (locked_)
                continue;
            if (line_) {
                line_->backspace();
            } else {
                QTextCursor c = edit_->textCursor();
                c.deletePreviousChar();
                // textCursor returns a copy, so the moved cursor has to be handed back to the
                // editor.
                edit_->setTextCursor(c);
            }
        } else if (code == 13) {
            if (edit_ && !locked_)
                edit_->textCursor().insertBlock();
        } else {
            Insert(Q(runtime::FromAnsiCode(code)));
        }
    }
}

// Returns true when the key has been dealt with. A locked multi-line box still takes Enter, but
// inserts nothing; a one-line box leaves the key to its editor.
bool TextBox::KeyDefault(QWidget *, QKeyEvent &event) {
    if (!edit_ || (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter))
        return false;
    // A line break, whatever shift key is held: the box keeps one kind of line end.
    event.accept();
    if (!locked_) {
        edit_->textCursor().insertBlock();
        edit_->ensureCursorVisible();
    }
    return true;
}

// Every text change ends here, from the editors' signals or from SetText. It first enforces the
// limit on what was not set by code, then raises Change if the text really differs from last_.
void TextBox::TextEdited(bool byCode) {
    if (settingText_)
        return;
    if (byCode)
        insertedAt_ = -1;
    if (line_ && maxLength_ > 0 && !byCode) {
        // Typed or pasted text beyond the limit is taken away again, just before the caret.
        const int excess = static_cast<int>(line_->text().size()) - maxLength_;
        const int grown = static_cast<int>(line_->text().size() - last_.size());
        if (excess > 0 && grown > 0) {
            // Limit 5, "abcd" with "xyz" pasted after the b: "abxyzcd" has an excess of 2, so "yz"
            // goes and "abxcd" stays. Cutting no more than the growth spares a longer text set by
            // code: typing one character into it removes just that one.
            const int cut = std::min(excess, grown);
            const int caret = line_->cursorPosition();
            QString text = line_->text();
            text.remove(std::max(0, caret - cut), cut);
            settingText_ = true;
            line_->setText(text);
            line_->setCursorPosition(std::max(0, caret - cut));
            settingText_ = false;
        }
    }
    if (edit_ && maxLength_ > 0 && insertedAt_ >= 0 && inserted_ > 0) {
        // Typed or pasted text beyond the limit is taken away again, from its end.
        const int at = insertedAt_, added = inserted_;
        insertedAt_ = -1;
        int excess = static_cast<int>(Text().size()) - maxLength_;
        if (excess > 0) {
            const QString raw = RawText();
            int cut = 0, counted = 0;
            // Counts back from the end of the insertion in the program's units, a break as 2. With
            // limit 4, adding a break and "d" to "abc" gives length 6; removing the d leaves an
            // excess of 1, so the whole break goes too.
            while (cut < added && counted < excess) {
                const int i = at + added - 1 - cut;
                counted += (i >= 0 && i < raw.size() && IsBreak(raw.at(i))) ? 2 : 1;
                ++cut;
            }
            QTextCursor c(edit_->document());
            c.setPosition(at + added - cut);
            c.setPosition(at + added, QTextCursor::KeepAnchor);
            // The removal signals textChanged itself; the flag keeps that from re-entering this
            // method.
            settingText_ = true;
            c.removeSelectedText();
            settingText_ = false;
        }
    }
    // The removal was also recorded by the contentsChange handler. Forgetting it here keeps a
    // later signal from taking it for typed text.
    insertedAt_ = -1;
    const std::u16string now = Text();
    // An insertion that was cut away completely leaves the text as it was and raises no Change.
    if (now == last_)
        return;
    // Updated before the handler runs, so that a handler which sets the text again is compared
    // with the current one.
    last_ = now;
    if (Change) {
        auto handler = Change;
        handler();
    }
}

void TextBox::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (QWidget *part = EditPart())
        part->setGeometry(rect());
}

} // namespace platform::forms
