#include "dialogs/form2.h"

#include "frame/skin_frame.h"
#include "platform/forms/app.h"
#include "platform/forms/key_codes.h"
#include "platform/forms/property_bag.h"
#include "platform/gdi/gdi.h"
#include "runtime/codepage.h"
#include "services/window_ops.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace dialogs {

namespace forms = platform::forms;
namespace gdi = platform::gdi;

namespace {

constexpr std::u16string_view kCrLf = u"\r\n";

// Size of the window in twips, and the places of its controls in pixels.
constexpr double kWidthTwips = 2925;
constexpr double kHeightTwips = 4215;
constexpr int kLabel1[4] = {8, 31, 181, 16};
constexpr int kLabel2[4] = {8, 51, 181, 16};
constexpr int kText1[4] = {8, 71, 179, 160};
constexpr int kCommand1[4] = {16, 241, 75, 25};
constexpr int kCommand2[4] = {104, 241, 75, 25};

QString Q(std::u16string_view s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

// A font as the form framework makes one from a name, a size in points and boldness.
QFont FrameworkFont(std::u16string_view face, double points, bool bold) {
    const int height = -static_cast<int>(std::nearbyint(points * 96.0 / 72.0));
    const gdi::HFONT font = gdi::CreateFontA(height, 0, 0, 0, bold ? 700 : 400, false, false, false, 0, 0, 0,
                                             0, 0, runtime::ToAnsi(face));
    QFont q = gdi::QtFontOf(font);
    gdi::DeleteObject(font);
    return q;
}

void Place(QWidget *w, const int (&r)[4]) {
    w->setGeometry(r[0], r[1], r[2], r[3]);
}

// The pieces of a text split at CR LF, the piece after the last CR LF included.
std::vector<std::u16string_view> SplitCrLf(std::u16string_view text) {
    std::vector<std::u16string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(kCrLf, start);
        if (at == std::u16string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, at - start));
        start = at + kCrLf.size();
    }
}

// The frame's design settings on this window: the close button alone, no resizing, no tips bar.
forms::PropertyBag FrameSettings() {
    forms::PropertyBag bag;
    bag.WriteProperty(u"提示栏内容", std::u16string(u"提示栏内容"));
    bag.WriteProperty(u"最小窗口W", std::int32_t{100});
    bag.WriteProperty(u"最小窗口H", std::int32_t{50});
    bag.WriteProperty(u"皮肤s", false);
    bag.WriteProperty(u"最小s", false);
    bag.WriteProperty(u"最大s", false);
    bag.WriteProperty(u"菜单s", false);
    bag.WriteProperty(u"置顶s", false);
    bag.WriteProperty(u"调节大小s", false);
    bag.WriteProperty(u"提示栏允许s", false);
    bag.WriteProperty(u"允许操作", true);
    bag.WriteProperty(u"显示工具栏", true);
    bag.WriteProperty(u"允许皮肤", true);
    bag.WriteProperty(u"工具栏", std::u16string());
    return bag;
}

} // namespace

// ---- text rules ----------------------------------------------------------------------------

std::u16string ParameterTitle(std::u16string_view form2Tag) {
    const std::u16string_view name = form2Tag.substr(0, 3);
    const std::u16string_view count = form2Tag.size() > 4 ? form2Tag.substr(4) : std::u16string_view();
    std::u16string title = u"“";
    title += name;
    title += form2Tag.size() > 5 ? u"”需要 2 至 " : u"”需要 ";
    title += count;
    title += u" 个参数";
    return title;
}

std::u16string ArgumentLinesFromTag(std::u16string_view picture1Tag) {
    std::u16string lines;
    for (char16_t c : picture1Tag) {
        if (c == u'(' || c == u')')
            continue;
        if (c == u',')
            lines += kCrLf;
        else
            lines += c;
    }
    return lines;
}

int CountArguments(std::u16string_view text) {
    int count = 0;
    for (std::u16string_view piece : SplitCrLf(text))
        if (!piece.empty())
            ++count;
    return count;
}

std::u16string CountCaption(int count) {
    return u"现有 " + QString::number(count).toStdU16String() + u" 个参数";
}

std::u16string ConfirmedTag(std::u16string_view text) {
    std::u16string joined;
    bool first = true;
    for (std::u16string_view piece : SplitCrLf(text)) {
        if (piece.empty())
            continue;
        if (!first)
            joined += u',';
        joined += piece;
        first = false;
    }
    return u"(" + joined + u")";
}

bool EnterConfirms(std::u16string_view text, std::size_t caret) {
    return text.size() >= 4 && text.substr(text.size() - 2) == kCrLf && caret == text.size();
}

// ---- Text1 ---------------------------------------------------------------------------------

Form2TextBox::Form2TextBox(QWidget *parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::NoWrap); // both scroll bars, as a box with ScrollBars = both
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void Form2TextBox::keyPressEvent(QKeyEvent *event) {
    std::int16_t keyCode = forms::KeyCodeOf(*event);
    std::int16_t shift = forms::ShiftOf(static_cast<int>(event->modifiers()));
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (KeyDown && keyCode != 0) {
        auto handler = KeyDown;
        handler(keyCode, shift);
        if (keyCode == 0) {
            event->accept();
            return; // the key was consumed (the window may have been unloaded by it)
        }
    }
    if (enter) {
        // A line break, whatever shift key is held: the box keeps one kind of line end.
        textCursor().insertBlock();
        ensureCursorVisible();
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

// ---- Form2 ---------------------------------------------------------------------------------

Form2::Form2(forms::Form *owner) : forms::Form(owner), timer1_(this) {
    SetName(u"Form2");
    SetHasCaption(false);
    SetCaption(u"参数输入");
    SetIcon(frame::WindowIconPicture(true));

    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label2_ = new QLabel(Q(CountCaption(0)), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    for (QLabel *label : {label1_, label2_}) {
        label->setFont(FrameworkFont(u"宋体", 9, false));
        label->setAttribute(Qt::WA_TranslucentBackground);
    }
    text1_ = new Form2TextBox(this);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setFont(FrameworkFont(u"宋体", 14.25, true));
    command1_ = new QPushButton(QStringLiteral("确定"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setToolTip(QStringLiteral("Ctrl + 回车 或 回车2次"));
    command2_ = new QPushButton(QStringLiteral("取消"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    for (QPushButton *button : {command1_, command2_}) {
        button->setFont(FrameworkFont(u"宋体", 9, false));
        button->setAutoDefault(true); // Enter on a focused button presses it
    }
    Place(label1_, kLabel1);
    Place(label2_, kLabel2);
    Place(text1_, kText1);
    Place(command1_, kCommand1);
    Place(command2_, kCommand2);
    setTabOrder(text1_, command1_);
    setTabOrder(command1_, command2_);

    // The frame reads its design settings before the window's own Load runs.
    窗口1_ = new frame::窗口(this);
    窗口1_->ReadProperties(FrameSettings());

    MouseDown = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) {
        窗口1_->处理鼠标按下(b, s, x, y);
    };
    MouseMove = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) {
        窗口1_->处理鼠标移动(b, s, x, y);
    };
    MouseUp = [this](std::int16_t &b, std::int16_t &s, float &x, float &y) {
        窗口1_->处理鼠标释放(b, s, x, y);
    };
    Resize = [this] { 窗口1_->显示(); };
    Load = [this] { Form_Load(); };

    timer1_.SetEnabled(false);
    timer1_.SetInterval(100);
    timer1_.OnTimer = [this] { Timer1_Timer(); };
    QObject::connect(text1_, &QPlainTextEdit::textChanged, this, [this] { Text1_Change(); });
    text1_->KeyDown = [this](std::int16_t &k, std::int16_t &s) { Text1_KeyDown(k, s); };
    QObject::connect(command1_, &QPushButton::clicked, this, [this] { Command1_Click(); });
    QObject::connect(command2_, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

Form2::~Form2() {
    timer1_.SetEnabled(false);
    if (Icon().handle)
        gdi::DeleteObject(Icon().handle);
}

std::u16string Form2::Text1Text() const {
    // The document's own characters: toPlainText would turn a no-break space into a space.
    std::u16string out;
    for (QChar c : text1_->document()->toRawText()) {
        if (c == u'\n' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            out += kCrLf;
        else
            out += c.unicode();
    }
    return out;
}

void Form2::SetText1Text(std::u16string_view text) {
    QStringList lines;
    for (std::u16string_view piece : SplitCrLf(text))
        lines << Q(piece);
    text1_->setPlainText(lines.join(u'\n'));
}

void Form2::Form_Load() {
    const double tx = forms::Screen::TwipsPerPixelX();
    const double ty = forms::Screen::TwipsPerPixelY();
    // Centred on the owner (on the screen without one).
    double left = (forms::Screen::Width() - kWidthTwips) / 2;
    double top = (forms::Screen::Height() - kHeightTwips) / 2;
    if (auto *owner = qobject_cast<forms::Form *>(parentWidget())) {
        left = owner->Left() + (owner->Width() - kWidthTwips) / 2;
        top = owner->Top() + (owner->Height() - kHeightTwips) / 2;
    }
    left = std::nearbyint(left / tx) * tx;
    top = std::nearbyint(top / ty) * ty;
    Move(left, top, kWidthTwips, kHeightTwips);
    services::窗口操作::SetWindowTopmost(hWnd(), true);
    timer1_.SetEnabled(true);
}

void Form2::Timer1_Timer() {
    timer1_.SetEnabled(false);
    SetText1Text(ArgumentLinesFromTag(picture1Tag_));
    QTextCursor cursor = text1_->textCursor();
    cursor.movePosition(QTextCursor::End);
    text1_->setTextCursor(cursor);
    activateWindow();
    text1_->setFocus(Qt::OtherFocusReason);
    label1_->setText(Q(ParameterTitle(Tag())));
    Text1_Change();
}

void Form2::Text1_Change() {
    label2_->setText(Q(CountCaption(CountArguments(Text1Text()))));
}

void Form2::Text1_KeyDown(std::int16_t &keyCode, std::int16_t &shift) {
    if (keyCode != forms::vbKeyReturn)
        return;
    if (shift == forms::vbCtrlMask) {
        keyCode = 0;
        Command1_Click();
        return;
    }
    if (shift != 0)
        return;
    // The caret as a position in the CR LF text: each line end before it counts two.
    const QTextCursor cursor = text1_->textCursor();
    const int start = cursor.selectionStart();
    const QString raw = text1_->document()->toRawText();
    std::size_t caret = static_cast<std::size_t>(start);
    for (int i = 0; i < start && i < raw.size(); ++i)
        if (raw.at(i) == u'\n' || raw.at(i) == QChar::LineSeparator || raw.at(i) == QChar::ParagraphSeparator)
            ++caret;
    if (EnterConfirms(Text1Text(), caret)) {
        keyCode = 0;
        Command1_Click();
    }
}

void Form2::Command1_Click() {
    picture1Tag_ = ConfirmedTag(Text1Text());
    Unload();
}

void Form2::Command2_Click() {
    Unload();
}

std::u16string AskArguments(forms::Form *owner, std::u16string_view form2Tag,
                            std::u16string_view picture1Tag) {
    // Made anew for each use; the owner holds it as its child while it is open.
    QPointer<Form2> window = new Form2(owner);
    window->SetTag(form2Tag);
    window->SetPicture1Tag(picture1Tag);
    window->Show(true, owner);
    if (!window)
        return std::u16string(picture1Tag); // the owner went away meanwhile
    std::u16string result = window->Picture1Tag();
    delete window.data();
    return result;
}

} // namespace dialogs
