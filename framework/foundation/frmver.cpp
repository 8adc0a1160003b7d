#include "framework/foundation/startforms.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/state.h"

#include "platform/screens.h"

#include <QGuiApplication>
#include <QScreen>

namespace fw {
namespace {

constexpr int TwipsPerPixel = 15;
// The box draws its own title strip: window managers put their minimise and close buttons on any
// title bar they draw, whatever the window asks for.
constexpr int TitleHeight = 330;
constexpr int BoxWidth = 6000, BoxHeight = 3900;

// Below the title strip.
void at(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(left / TwipsPerPixel, (TitleHeight + top) / TwipsPerPixel, width / TwipsPerPixel,
                   height / TwipsPerPixel);
}

QLabel* centredLabel(QWidget* parent, const QString& name, int top, int height, double points, bool bold) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    QFont f(plat::gothicFamily());
    f.setPixelSize(int(points * 20 / TwipsPerPixel + 0.5));
    f.setBold(bold);
    l->setFont(f);
    at(l, 120, top, 5760, height);
    return l;
}

}  // namespace

frmver::frmver() : plat::Form(fw::screen::frmver) {
    // A fixed dialog with nothing to shrink, enlarge or close it by: O.K. closes it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    plat::setBackColor(this, 0xC0C000);
    setFixedSize(BoxWidth / TwipsPerPixel, (TitleHeight + BoxHeight) / TwipsPerPixel);
    auto* title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("TitleBar"));
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setIndent(6);
    plat::setBackColor(title, 0x800000);
    plat::setForeColor(title, 0xFFFFFF);
    title->setGeometry(0, 0, width(), TitleHeight / TwipsPerPixel);
    auto* frame = new plat::Shape(this);
    frame->setObjectName(QStringLiteral("Frame"));
    frame->filled = false;
    frame->borderColor = 0x404040;
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->setGeometry(rect());
    Label1 = centredLabel(this, QStringLiteral("Label1"), 240, 600, 18, true);
    Label2 = centredLabel(this, QStringLiteral("Label2"), 900, 420, 12, false);
    Label4 = centredLabel(this, QStringLiteral("Label4"), 1440, 420, 12, false);
    Label5 = centredLabel(this, QStringLiteral("Label5"), 1980, 420, 9, false);
    Command1 = new QPushButton(QStringLiteral("O.K."), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    at(Command1, 2160, 2760, 1680, 600);
    connect(Command1, &QPushButton::clicked, this, [] { plat::unloadForm(fw::screen::frmver); });
    Command2 = new QPushButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->hide();
    frame->raise();
}

void frmver::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

void frmver::Load() {
    // In the middle of the screen; a caller may move it before showing it.
    if (QScreen* s = QGuiApplication::primaryScreen()) move(s->geometry().center() - rect().center());
}

void frmver::Activate() {
    // The box may be closed while the events run.
    plat::doEvents();   // nothing of the form between the two yields
    if (!plat::yieldFor(this)) return;
    Label1->setText(S().identity.ProgramTitle);
    Label2->setText(QStringLiteral("Version") + program().version);
    Label4->setText(QStringLiteral("Tamarind42"));
    Label5->setText(QStringLiteral("Copyright (C) Tamarind42  無断で複製することを禁じます"));
    Command1->setFocus();
}

bool frmver::KeyPress(QChar ch) {
    // The O.K. button holds the focus: Enter presses it as Space does.
    if (ch == u'\r') {
        Command1->click();
        return true;
    }
    return false;
}

}  // namespace fw
