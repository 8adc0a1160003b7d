/*
 * Firstfrm is the first start-up form: it shows a splash picture drawn in code, a "Just a moment"
 * notice and today's date in Japanese era form. Load fills in the date, picks the board colour for
 * the month, seeds the random generator and sets the development folder mode, then starts a
 * single-shot timer. When the timer fires, the rest of start-up runs through ContinueStartup and
 * the form is unloaded. BASEFRM is a plain waiting form whose Load only lets pending events run.
 */
#include "framework/foundation/startforms.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/splash.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/system.h"

#include <QPainter>
#include <QPixmap>

namespace fw {
namespace {

// The splash picture, drawn here so that nothing has to lie beside the program: a fraction and a
// pie cut into quarters, three of them filled.
QPixmap splashPicture() {
    QPixmap pm(400, 280);
    pm.fill(plat::vbColor(0xFFFFF0));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF pie(30, 40, 200, 200);
    p.setPen(QPen(plat::vbColor(0x404040), 3));
    p.setBrush(plat::vbColor(0x40C0FF));
    // Qt angles are in sixteenths of a degree, counted counterclockwise from three o'clock, so 90°
    // to 360° fills three quarters and leaves the top-right quarter white.
    p.drawPie(pie, 90 * 16, 270 * 16);
    p.setBrush(Qt::white);
    p.drawPie(pie, 0, 90 * 16);
    // Both lines cross at (130, 140), the centre of the 200×200 pie box, and cut it into quarters.
    p.drawLine(QPointF(130, 40), QPointF(130, 240));
    p.drawLine(QPointF(30, 140), QPointF(230, 140));
    QFont f(plat::gothicFamily());
    f.setPixelSize(72);
    f.setBold(true);
    p.setFont(f);
    p.setPen(plat::vbColor(0x800000));
    p.drawText(QRectF(250, 40, 120, 90), Qt::AlignCenter, QStringLiteral("3"));
    // The bar between the 3 and the 4 makes the fraction.
    p.fillRect(QRectF(262, 136, 96, 8), plat::vbColor(0x800000));
    p.drawText(QRectF(250, 150, 120, 90), Qt::AlignCenter, QStringLiteral("4"));
    return pm;
}

}  // namespace

Firstfrm::Firstfrm() : plat::Form(fw::screen::Firstfrm) {
    plat::setBackColor(this, 0x808000);
    Picture1 = new plat::PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    plat::setBackColor(Picture1, 0x808000);
    place(Picture1, 4680, 1080, 6000, 4200);
    Image1 = new QLabel(Picture1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(splashPicture());
    Image1->setScaledContents(true);
    place(Image1, 0, 0, 6000, 4200);

    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Just a moment, please."), 0, 5760, plat::DesignWidth, 1200, 36,
                   0xFFFF00, -1, Qt::AlignCenter);
    Label5 = label(QStringLiteral("Label5"), QString(), 2880, 7440, 9600, 960, 24, 0x80FF, 0x808000, Qt::AlignCenter);
    Label5->setFrameStyle(QFrame::Box | QFrame::Plain);
    setFont(Label5, 24, false, true);
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("R.Okabe"), 11520, 10320, 3360, 600, 14, 0xFFFFFF, -1,
                   Qt::AlignRight | Qt::AlignVCenter);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &Firstfrm::Timer1_Timer);
}

void Firstfrm::Load() {
    const QDate today = plat::today();
    Label5->setText(plat::japaneseEraDate(today));
    S().settings.BoardColour = BoardColourForMonth(today.month());
    // Seconds since midnight give each run a different random sequence.
    plat::randomize(std::uint64_t(plat::secondsSinceMidnight()));
    S().folders.DevFolderMode = DevFolderModeFor(plat::programFolder());
    // A 100 ms single-shot delay lets the form paint before the slower start-up steps begin.
    Timer1->start();
}

void Firstfrm::Timer1_Timer() {
    Timer1->stop();
    ContinueStartup();
    // The form is unloaded only after ContinueStartup returns, so it stays on screen while
    // start-up runs.
    plat::unloadForm(fw::screen::Firstfrm);
}

BASEFRM::BASEFRM() : plat::Form(fw::screen::BASEFRM) {
    plat::setBackColor(this, 0x808000);
    Label19 = label(QStringLiteral("Label19"), QStringLiteral("Just a moment, please."), 0, 5160, plat::DesignWidth, 900,
                    26.25, 0xFFFFFF, -1, Qt::AlignCenter);
}

void BASEFRM::Load() { plat::doEvents(); }   // nothing of the form follows

}  // namespace fw
