#include "tests/support/keys_at_end.h"

#include "framework/foundation/state.h"
#include "framework/practice/FrmSyuuryou.h"
#include "framework/practice/forms.h"
#include "platform/screens.h"

#include <QApplication>
#include <utility>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace tsupport {
namespace {

practice::FrmSyuuryou* resultScreen() {
    return plat::loaded<practice::FrmSyuuryou>(QStringLiteral("FrmSyuuryou"));
}

// Where a pupil's key lands: on the screen on top, on its focused control; the result screen's
// focus is on "メニューへ" once the buttons show.
QWidget* keyTarget() {
    if (auto* r = resultScreen(); r && r->isVisible()) return r->Command4->isVisible() ? static_cast<QWidget*>(r->Command4) : r;
    for (const QString& name : {QStringLiteral("BASEFRM"), QStringLiteral("MainFrm")})
        if (plat::Form* f = plat::loadedForm(name); f && f->isVisible()) return f->focusWidget() ? f->focusWidget() : f;
    return nullptr;
}

// Types Space and Enter on whatever shows as soon as the end-of-run cover, the backdrop or the result
// screen appears: the presses wait in the queue until the program next yields, as keys typed while
// it is busy do.
class TypesOnEveryCover : public QObject {
public:
    TypesOnEveryCover() { qApp->installEventFilter(this); }
    ~TypesOnEveryCover() override { qApp->removeEventFilter(this); }
    int typed = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        const QString name = o->objectName();
        if (name != QStringLiteral("sPicture2") && name != QStringLiteral("BASEFRM") &&
            name != QStringLiteral("FrmSyuuryou"))
            return false;
        QWidget* w = static_cast<QWidget*>(o)->window();
        for (const auto& [key, text] : {std::pair{Qt::Key_Space, " "}, std::pair{Qt::Key_Return, "\r"}}) {
            QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text)));
            QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString::fromLatin1(text)));
            typed += 1;
        }
        return false;
    }
};

void typeNow(Qt::Key key) {
    if (QWidget* w = keyTarget()) QTest::keyClick(w, key);
}

}  // namespace

void expectTypingThroughTheEndKeepsTheResultScreen(Program& prog, const RunClock& clock) {
    practice::registerResultForms();   // the real result screen, whatever stood in for it
    auto& fake = prog.env.clock;
    const std::int64_t limitMs = std::int64_t(fw::S().run.TimeLimitSeconds) * 1000;
    ASSERT_GT(limitMs, 0);
    const std::int64_t start = clock.startedAt();

    // The run clock rounds to whole seconds, so the limit falls half a second early. A fraction of a
    // second before that: still running, and the Space is the drill's.
    fake.tick = start + limitMs - 600;
    clock.tick();
    EXPECT_EQ(fw::S().run.TimeUp, 0);
    ASSERT_NE(plat::loadedForm(QStringLiteral("MainFrm")), nullptr);
    typeNow(Qt::Key_Space);

    // A fraction of a second past it: the time-out, with keys typed on every cover on the way.
    TypesOnEveryCover covers;
    fake.tick = start + limitMs + 400;
    clock.tick();
    plat::doEvents();
    EXPECT_GE(covers.typed, 2);
    EXPECT_EQ(fw::S().run.TimeUp, 1);
    EXPECT_EQ(prog.recordCount(), 1);
    practice::FrmSyuuryou* r = resultScreen();
    ASSERT_NE(r, nullptr);
    QPointer<practice::FrmSyuuryou> screen(r);

    // Typing goes on, ten keys a second, while the buttons come up half a second into the screen.
    for (int i = 1; i <= 12; ++i) {
        fake.advanceMs(100);
        if (i == 5) r->Timer1_Timer();
        typeNow(i % 3 == 0 ? Qt::Key_Return : Qt::Key_Space);
        plat::doEvents();
        ASSERT_TRUE(screen) << "the result screen went at key " << i;
        ASSERT_EQ(resultScreen(), r) << "the result screen went at key " << i;
    }
    EXPECT_TRUE(r->Command4->isVisible());
    EXPECT_TRUE(r->Command4->isEnabled());
    EXPECT_EQ(plat::loadedForm(QStringLiteral("seisekitime1")), nullptr);
    EXPECT_EQ(prog.recordCount(), 1);

    // The pupil stops, reads, and presses Space: the board.
    fake.advanceMs(practice::FrmSyuuryou::KeyPauseMs + 100);
    QTest::keyClick(r->Command4, Qt::Key_Space);
    plat::doEvents();
    EXPECT_EQ(resultScreen(), nullptr);
    EXPECT_NE(plat::loadedForm(QStringLiteral("seisekitime1")), nullptr);
}

}  // namespace tsupport
