// Forms by name, message boxes, the end of the program, and the form base: twips layout, colours,
// fonts, key preview and control arrays.
#include "platform/clock.h"
#include "platform/form.h"
#include "platform/rowpaint.h"
#include "platform/screens.h"

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include "tests/support/platform_print.h"
#include <dlfcn.h>
#include <new>

// The glyphs the font engine loads from FreeType, counted: each glyph a font draws for the first time
// at a quarter-pixel position is loaded once. The test program's own definition comes first.
static int glyphLoads = 0;
extern "C" int FT_Load_Glyph(void* face, unsigned glyph, int flags) {
    using Load = int (*)(void*, unsigned, int);
    static const auto load = reinterpret_cast<Load>(dlsym(RTLD_NEXT, "FT_Load_Glyph"));
    ++glyphLoads;
    return load(face, glyph, flags);
}

namespace {

QStringList events;

class TestForm : public plat::Form {
public:
    explicit TestForm(const QString& name) : plat::Form(name) {
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Text1"));
        place(edit, 1500, 1500, 3000, 1500);
        plain = new QWidget(this);   // takes the focus but no keys
        plain->setFocusPolicy(Qt::StrongFocus);
        place(plain, 6000, 1500, 3000, 1500);
    }
    void Load() override { events << objectName() + QStringLiteral(".Load"); }
    void Activate() override { events << objectName() + QStringLiteral(".Activate"); }
    void Unload() override { events << objectName() + QStringLiteral(".Unload"); }
    bool KeyDown(int key, Qt::KeyboardModifiers) override {
        downs << key;
        return false;
    }
    bool KeyPress(QChar ch) override {
        typed += ch;
        return swallowDigits && ch.isDigit();
    }
    QLineEdit* edit;
    QWidget* plain;
    QList<int> downs;
    QString typed;
    bool swallowDigits = false;
};

struct Screens : ::testing::Test {
    void SetUp() override {
        events.clear();
        for (const char* n : {"A", "B", "C"})
            plat::registerForm(QString::fromLatin1(n), [n] { return new TestForm(QString::fromLatin1(n)); });
    }
    void TearDown() override {
        plat::forgetRegistrations();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(Screens, LoadRunsOnceAndActivateOncePerShowing) {
    auto* a = plat::showForm(QStringLiteral("A"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(plat::showForm(QStringLiteral("A")), a);
    a->activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(events, QStringList({"A.Load", "A.Activate"}));
    EXPECT_EQ(plat::loaded<TestForm>(QStringLiteral("A")), a);
    QStringList missing;
    auto before = plat::setMissingFormHandler([&](const QString& n) { missing << n; });
    EXPECT_EQ(plat::loadForm(QStringLiteral("nothing")), nullptr);
    plat::setMissingFormHandler(before);
    EXPECT_EQ(missing, QStringList({"nothing"}));
    EXPECT_EQ(plat::loadedForm(QStringLiteral("B")), nullptr);
}

// A misspelt name is reported on every way a screen is asked for, and changes nothing; unloading a
// registered screen that is not loaded is no fault.
TEST_F(Screens, AnUnregisteredNameIsReportedAndChangesNothing) {
    plat::showForm(QStringLiteral("A"));
    QStringList missing;
    auto before = plat::setMissingFormHandler([&](const QString& n) { missing << n; });
    EXPECT_EQ(plat::showForm(QStringLiteral("a")), nullptr);
    plat::showModal(QStringLiteral("Bb"));
    plat::unloadForm(QStringLiteral("A "));
    plat::unloadForm(QStringLiteral("B"));
    plat::setMissingFormHandler(before);
    EXPECT_EQ(missing, QStringList({"a", "Bb", "A "}));
    EXPECT_EQ(plat::loadedFormNames(), QStringList({"A"}));
    EXPECT_EQ(plat::registeredFormNames(), QStringList({"A", "B", "C"}));
}

// Outside the tests a missing screen ends the program with a box that names it.
TEST_F(Screens, ByDefaultAnUnregisteredNameEndsTheProgramWithABox) {
    plat::showForm(QStringLiteral("A"));
    plat::FakeMessageBoxes boxes;
    plat::setMessageBoxes(&boxes);
    auto before = plat::setMissingFormHandler(nullptr);
    int code = -1;
    try {
        plat::showForm(QStringLiteral("nothing"));
    } catch (const plat::ProgramEnded& e) {
        code = e.code;
    }
    plat::setMissingFormHandler(before);
    plat::setMessageBoxes(nullptr);
    EXPECT_EQ(code, 1);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("画面「nothing」がありません。プログラムを終了します。"));
}

TEST_F(Screens, UnloadHidesNowAndDeletesLaterSoAFormMayUnloadItself) {
    QPointer<plat::Form> a = plat::showForm(QStringLiteral("A"));
    QObject::connect(static_cast<TestForm*>(a.data())->edit, &QLineEdit::returnPressed,
                     [] { plat::unloadForm(QStringLiteral("A")); });
    QTest::keyClick(static_cast<TestForm*>(a.data())->edit, Qt::Key_Return);   // inside its own handler
    ASSERT_FALSE(a.isNull());
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(plat::loadedForm(QStringLiteral("A")), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    plat::showForm(QStringLiteral("A"));   // a fresh load
    EXPECT_EQ(events, QStringList({"A.Load", "A.Activate", "A.Unload", "A.Load", "A.Activate"}));
}

// A form whose key handler yields on and on, writing to its caption between the yields, as the
// board does while it fills its lists.
class YieldingForm : public plat::Form {
public:
    YieldingForm() : plat::Form(QStringLiteral("Y")) {
        caption = label(QStringLiteral("Label1"), QString(), 0, 0, 3000, 450);
    }
    bool KeyDown(int, Qt::KeyboardModifiers) override {
        for (int i = 1; i <= 20; ++i) {
            if (!plat::yieldFor(this)) {
                events << QStringLiteral("stopped after yield %1").arg(i);
                return true;
            }
            caption->setText(QString::number(i));   // freed memory, were the form gone
        }
        events << QStringLiteral("ran to the end");
        return true;
    }
    QLabel* caption;
};

TEST_F(Screens, AFormUnloadedDuringAYieldInItsHandlerStopsThereTouchingNothingOfIt) {
    plat::registerForm(QStringLiteral("Y"), [] { return new YieldingForm; });
    QPointer<plat::Form> y = plat::showForm(QStringLiteral("Y"));
    ASSERT_FALSE(y.isNull());
    // Another screen takes over while the handler yields: the form is unloaded and deleted there.
    QTimer::singleShot(0, [] {
        plat::unloadForm(QStringLiteral("Y"));
        plat::showForm(QStringLiteral("A"));
    });
    QTest::keyClick(y.data(), Qt::Key_Space);
    EXPECT_TRUE(y.isNull());
    EXPECT_EQ(plat::loadedFormNames(), QStringList({"A"}));
    // The event loop deletes it at one of the first yields, not at once: the caption is written
    // while it still lives, and never after.
    ASSERT_EQ(events.size(), 3);
    EXPECT_TRUE(events[2].startsWith(QStringLiteral("stopped after yield"))) << events[2].toStdString();

    // Left alone, the same handler runs to its end.
    QPointer<plat::Form> again = plat::showForm(QStringLiteral("Y"));
    QTest::keyClick(again.data(), Qt::Key_Space);
    EXPECT_EQ(events.last(), QStringLiteral("ran to the end"));
    EXPECT_EQ(static_cast<YieldingForm*>(again.data())->caption->text(), QStringLiteral("20"));
}

TEST_F(Screens, UnloadAllGoesFromTheLastLoadedToTheFirst) {
    plat::showForm(QStringLiteral("A"));
    plat::loadForm(QStringLiteral("B"));
    plat::showForm(QStringLiteral("C"));
    EXPECT_EQ(plat::loadedFormNames(), QStringList({"A", "B", "C"}));
    events.clear();
    plat::unloadAllForms();
    EXPECT_EQ(events, QStringList({"C.Unload", "B.Unload", "A.Unload"}));
    EXPECT_TRUE(plat::loadedFormNames().isEmpty());
}

TEST_F(Screens, ShowModalReturnsWhenTheFormIsUnloaded) {
    QTimer::singleShot(0, [] { plat::unloadForm(QStringLiteral("B")); });
    plat::showModal(QStringLiteral("B"));
    EXPECT_EQ(events, QStringList({"B.Load", "B.Activate", "B.Unload"}));
}

// A form readied ahead: made when the event loop is idle, each of its controls drawn once at the
// screen's scale (a hidden template too), then deleted; none of its events run and nothing shows.
// Asked again, or for a form loaded by then or never registered, nothing is made.
struct CountedLabel : QLabel {
    using QLabel::QLabel;
    static inline QList<int> drawnAtPixelSize;
    void paintEvent(QPaintEvent* e) override {
        drawnAtPixelSize << font().pixelSize();
        QLabel::paintEvent(e);
    }
};
struct ReadiedForm : TestForm {
    static inline int made = 0, gone = 0;
    explicit ReadiedForm(const QString& name) : TestForm(name) {
        ++made;
        auto* shown = new CountedLabel(QStringLiteral("1"), this);
        setFont(shown, 12);
        auto* tmpl = new CountedLabel(this);   // a template: hidden, no caption yet
        setFont(tmpl, 9, true);
        tmpl->hide();
    }
    ~ReadiedForm() override { ++gone; }
};

TEST_F(Screens, AFormReadiedAheadIsDrawnOnceOffscreenWhenIdleAndLeavesNothing) {
    for (const char* n : {"Readied", "ReadiedLoaded"})
        plat::registerForm(QString::fromLatin1(n), [n] { return new ReadiedForm(QString::fromLatin1(n)); });
    ReadiedForm::made = ReadiedForm::gone = 0;
    CountedLabel::drawnAtPixelSize.clear();
    QStringList missing;
    auto before = plat::setMissingFormHandler([&](const QString& n) { missing << n; });

    plat::prepareForm(QStringLiteral("Readied"));
    plat::prepareForm(QStringLiteral("Readied"));
    plat::prepareForm(QStringLiteral("NeverRegistered"));
    plat::prepareForm(QStringLiteral("ReadiedLoaded"));
    EXPECT_EQ(ReadiedForm::made, 0);   // not within the caller's handler
    plat::loadForm(QStringLiteral("ReadiedLoaded"));
    EXPECT_EQ(ReadiedForm::made, 1);
    const int windows = int(QApplication::topLevelWidgets().size());
    QApplication::processEvents();
    plat::setMissingFormHandler(before);

    EXPECT_EQ(ReadiedForm::made, 2);
    EXPECT_EQ(ReadiedForm::gone, 1);
    // The form's own scale at the screen's size: 12 and 9 points at 20 twips a point.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const double scale = std::min(screen.width() / double(plat::DesignWidth), screen.height() / double(plat::DesignHeight));
    EXPECT_EQ(CountedLabel::drawnAtPixelSize, QList<int>({int(12 * 20 * scale + 0.5), int(9 * 20 * scale + 0.5)}));
    EXPECT_EQ(events, QStringList({"ReadiedLoaded.Load"}));
    EXPECT_EQ(plat::loadedFormNames(), QStringList({"ReadiedLoaded"}));
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windows);
    EXPECT_TRUE(missing.isEmpty());

    plat::prepareForm(QStringLiteral("Readied"));
    QApplication::processEvents();
    EXPECT_EQ(ReadiedForm::made, 2);
}

// A form whose caption, list rows and box are written at its activation, in sizes no other test
// draws: half-width characters are 11.5, 13.5 and 12.5 px wide there, so the glyphs after them start
// between pixels, never where the sample wrote them.
struct SampledForm : TestForm {
    SampledForm(const QString& name, int captionPx, int rowsPx, int boxPx) : TestForm(name) {
        caption = new QLabel(this);
        caption->setGeometry(10, 10, 600, 40);
        rows = new QListWidget(this);
        rows->setGeometry(10, 60, 600, 300);
        plat::paintRowsDirectly(rows);
        box = new QComboBox(this);
        box->setGeometry(10, 370, 300, 50);
        QFont f(plat::gothicFamily());
        f.setPixelSize(captionPx);
        caption->QWidget::setFont(f);
        f.setPixelSize(rowsPx);
        rows->QWidget::setFont(f);
        f.setPixelSize(boxPx);
        box->QWidget::setFont(f);
    }
    QString offscreenSample() const override { return QStringLiteral("0123456789生徒学年"); }
    void Activate() override {
        caption->setText(QStringLiteral("1生2徒3学"));
        rows->addItems({QStringLiteral("1生徒"), QStringLiteral("12学年3"), QStringLiteral("生1徒2学3年9")});
        box->addItem(QStringLiteral("徒1年"));
    }
    QLabel* caption;
    QListWidget* rows;
    QComboBox* box;
};

// The glyphs a form loads when it is first shown, and the rows drawn the fast way.
std::pair<int, qint64> firstShowing(const QString& name) {
    glyphLoads = 0;
    auto* f = static_cast<SampledForm*>(plat::showForm(name));
    if (!f || !QTest::qWaitForWindowExposed(f)) return {-1, -1};
    for (int i = 0; i < 3; ++i) {   // the drawing the exposure asked for
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
    return {glyphLoads, static_cast<plat::RowPainter*>(f->rows->itemDelegate())->rowsComposed()};
}

TEST_F(Screens, AFormReadiedAheadHasEveryGlyphOfItsCaptionsAndRowsMadeWhereverTheyStart) {
    plat::registerForm(QStringLiteral("Sampled"), [] { return new SampledForm(QStringLiteral("Sampled"), 23, 27, 25); });
    plat::registerForm(QStringLiteral("Unreadied"), [] { return new SampledForm(QStringLiteral("Unreadied"), 29, 31, 33); });
    plat::prepareForm(QStringLiteral("Sampled"));
    QApplication::processEvents();

    // Not readied: the same form in other sizes loads its glyphs as it is drawn.
    const auto [unreadiedLoads, unreadiedRows] = firstShowing(QStringLiteral("Unreadied"));
    EXPECT_GT(unreadiedLoads, 0);
    EXPECT_EQ(unreadiedRows, 3);
    plat::unloadForm(QStringLiteral("Unreadied"));

    const auto [loads, rows] = firstShowing(QStringLiteral("Sampled"));
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(rows, 3);
}

TEST(MessageBoxesAndEnd, FakeBoxesRecordAndAnswerAndTheEndThrowsInTests) {
    plat::FakeMessageBoxes boxes;
    boxes.answer = plat::Answer::Yes;
    plat::setMessageBoxes(&boxes);
    EXPECT_EQ(plat::msgBox(QStringLiteral("消しますか"), QStringLiteral("注意"), plat::Buttons::YesNo), plat::Answer::Yes);
    plat::setMessageBoxes(nullptr);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("注意"));
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("消しますか"));
    try {
        plat::endProgram(3);
        FAIL() << "endProgram returned";
    } catch (const plat::ProgramEnded& e) {
        EXPECT_EQ(e.code, 3);
    }
}

TEST(WaitYielding, KeepsTheEventLoopRunningUntilTheTimeHasPassed) {
    plat::FakeClock clock;
    clock.autoStepMs = 7;
    plat::setClock(&clock);
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    const auto start = plat::tickMs();
    plat::waitYielding(1000);
    plat::setClock(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_GE(clock.tick - start, 1000);
    EXPECT_LT(clock.tick - start, 1100);
}

TEST(Colours, AreWrittenBlueGreenRed) {
    EXPECT_EQ(plat::vbColor(0x80FF), QColor(255, 128, 0));
    EXPECT_EQ(plat::vbColor(0xC0FFC0), QColor(192, 255, 192));
    EXPECT_EQ(plat::vbColor(0x808000), QColor(0, 128, 128));
    EXPECT_EQ(plat::vbColor(0xFF0000), QColor(0, 0, 255));
    QWidget w;
    plat::setBackColor(&w, 0xFF);
    plat::setForeColor(&w, 0xFF0000);
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(w.palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

TEST(FormLayout, TwipsScaleWithTheFormKeepingItsProportions) {
    TestForm f(QStringLiteral("F"));
    auto* l = f.label(QStringLiteral("Label1"), QStringLiteral("あ"), 1500, 1500, 3000, 1500, 36);
    f.show();
    struct Case { QSize size; QRect geometry; int fontPx; };
    const Case cases[] = {
        {QSize(1024, 768), QRect(100, 100, 200, 100), 48},
        {QSize(2048, 1536), QRect(200, 200, 400, 200), 96},
        // Wider than 4:3: the design keeps its shape and is centred.
        {QSize(1536, 768), QRect(356, 100, 200, 100), 48},
    };
    for (const Case& c : cases) {
        f.resize(c.size);
        QApplication::processEvents();
        ASSERT_EQ(f.size(), c.size);
        EXPECT_EQ(l->geometry(), c.geometry) << c.size.width();
        EXPECT_EQ(l->font().pixelSize(), c.fontPx);
        EXPECT_EQ(f.twips(l), QRect(1500, 1500, 3000, 1500));
    }
    f.moveTo(l, 0, 0);
    EXPECT_EQ(l->geometry().topLeft(), QPoint(256, 0));
    f.sizeTo(l, 15, 15);
    EXPECT_EQ(f.twips(l), QRect(0, 0, 15, 15));
}

TEST(FormLayout, ControlArrayElementsCopyTheirTemplate) {
    TestForm f(QStringLiteral("F"));
    auto* t = f.label(QStringLiteral("Label1(0)"), QStringLiteral("５"), 300, 600, 900, 450, 14.25, 0xFF, 0xC0FFFF,
                      Qt::AlignCenter);
    f.setFont(t, 14.25, true);
    auto* e = f.cloneLabel(t, QStringLiteral("Label1(1)"));
    EXPECT_EQ(e->objectName(), QStringLiteral("Label1(1)"));
    EXPECT_EQ(e->text(), QStringLiteral("５"));
    EXPECT_EQ(e->alignment(), Qt::AlignCenter);
    EXPECT_EQ(e->palette().color(QPalette::Window), plat::vbColor(0xC0FFFF));
    EXPECT_EQ(e->palette().color(QPalette::WindowText), plat::vbColor(0xFF));
    EXPECT_EQ(e->font(), t->font());
    EXPECT_EQ(f.twips(e), f.twips(t));
    EXPECT_TRUE(e->isHidden());
    auto* b = f.button(QStringLiteral("Command4(0)"), QStringLiteral("開始"), 0, 0, 1200, 600);
    auto* b1 = f.cloneButton(b, QStringLiteral("Command4(1)"));
    EXPECT_EQ(b1->text(), QStringLiteral("開始"));
    EXPECT_EQ(f.twips(b1), QRect(0, 0, 1200, 600));
    EXPECT_TRUE(b1->isHidden());
}

TEST(FormLayout, AControlDeletedWhileTheFormLivesIsForgottenByTheLayout) {
    TestForm f(QStringLiteral("F"));
    auto* gone = f.label(QStringLiteral("Label2"), QStringLiteral("x"), 1500, 3000, 1500, 450);
    auto* kept = f.label(QStringLiteral("Label3"), QStringLiteral("y"), 1500, 4500, 1500, 450);
    f.show();
    delete gone;
    f.resize(2048, 1536);   // a relayout: the deleted control would be reached here
    QApplication::processEvents();
    EXPECT_EQ(f.twips(kept), QRect(1500, 4500, 1500, 450));
    EXPECT_EQ(kept->geometry(), QRect(200, 600, 200, 60));
    EXPECT_EQ(f.twips(gone), QRect());
}

TEST(FormFonts, TheWindowsGothicNamesBecomeIpaGothic) {
    for (const char* name : {"ＭＳ ゴシック", "MS Gothic"})
        EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(name))).family(), QStringLiteral("IPAGothic")) << name;
}

// Sends one key press from a fixed address, as the window system does for presses in a row.
void pressAt(void* slot, QWidget* target, int key, const QString& text) {
    auto* ev = new (slot) QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, ev);
    ev->~QKeyEvent();
}

TEST(KeyPreview, TheFormSeesEveryKeyOnceBeforeItsControls) {
    TestForm f(QStringLiteral("F"));
    f.show();
    f.swallowDigits = true;
    f.edit->setFocus();
    QTest::keyClicks(f.edit, QStringLiteral("a1b2"));
    EXPECT_EQ(f.edit->text(), QStringLiteral("ab"));   // swallowed keys never reach the control
    EXPECT_EQ(f.typed, QStringLiteral("a1b2"));

    // A key the control ignores travels up to the form, still seen only once.
    f.typed.clear();
    f.downs.clear();
    QTest::keyClick(f.plain, Qt::Key_X);
    QTest::keyClick(f.plain, Qt::Key_Return);
    QTest::keyClick(f.plain, Qt::Key_Backspace);
    QTest::keyClick(f.plain, Qt::Key_Escape);
    QTest::keyClick(f.plain, Qt::Key_Shift);   // a modifier alone is no key
    EXPECT_EQ(f.typed, QStringLiteral("x\r\b\x1b"));
    EXPECT_EQ(f.downs, QList<int>({Qt::Key_X, Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Escape}));
}

TEST(KeyPreview, PressesInARowWithoutReleaseAreAllSeen) {
    TestForm f(QStringLiteral("F"));
    f.show();
    alignas(QKeyEvent) unsigned char slot[sizeof(QKeyEvent)];
    // Fast typing: the second key goes down before the first comes up.
    pressAt(slot, f.plain, Qt::Key_1, QStringLiteral("1"));
    pressAt(slot, f.plain, Qt::Key_2, QStringLiteral("2"));
    pressAt(slot, f.plain, Qt::Key_2, QStringLiteral("2"));
    pressAt(slot, f.edit, Qt::Key_3, QStringLiteral("3"));
    pressAt(slot, &f, Qt::Key_4, QStringLiteral("4"));
    EXPECT_EQ(f.typed, QStringLiteral("12234"));
}

}  // namespace

namespace {

// A control that counts the times it is drawn.
class Counted : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;
protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// What the event loop draws once a handler is done.
void drawPending() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

}  // namespace

// A handler that ends within a frame draws nothing at its yields, whatever it shows meanwhile, and
// the screen is drawn once it is done; one that runs longer is drawn a frame at a time.
TEST(FramePaint, YieldsWithinAFrameDrawNothingAndTheEndIsDrawn) {
    plat::FakeClock clock;
    plat::setClock(&clock);
    TestForm f(QStringLiteral("Paced"));
    auto* c = new Counted(&f);
    f.place(c, 0, 0, 3000, 3000);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    drawPending();
    const int before = c->paints;
    {
        const plat::FramePaint paced;
        c->update();
        ASSERT_TRUE(plat::yieldFor(&f));
        c->repaint();   // a progress bar draws itself at once
        ASSERT_TRUE(plat::yieldFor(&f));
        EXPECT_EQ(c->paints, before);
    }
    drawPending();
    EXPECT_EQ(c->paints, before + 1);

    {
        const plat::FramePaint paced;
        c->update();
        ASSERT_TRUE(plat::yieldFor(&f));
        // A long step: the frame ends while the handler still runs.
        clock.advanceMs(20);
        QTest::qWait(40);
        EXPECT_EQ(c->paints, before + 2);
    }
    // Nothing held back any more: drawing goes on as without a guard.
    drawPending();
    c->update();
    drawPending();
    EXPECT_GE(c->paints, before + 3);
    plat::setClock(nullptr);
}

// A form shown by a handler that ends within a frame is first drawn when the handler is done, with
// what the handler left on it: not once with its wait panel and again without. Shown after a frame
// has gone by, it is drawn as without the guard.
TEST(FramePaint, AFormShownWithinAFrameIsDrawnOnceWhenTheHandlerIsDone) {
    plat::FakeClock clock;
    plat::setClock(&clock);
    for (const bool longStep : {false, true}) {
        SCOPED_TRACE(longStep ? "shown after a frame" : "shown within the frame");
        TestForm f(QStringLiteral("Shown"));
        auto* content = new Counted(&f);
        f.place(content, 0, 0, 3000, 3000);
        auto* cover = new Counted(&f);
        f.place(cover, 0, 0, 3000, 3000);
        {
            const plat::FramePaint paced;
            if (longStep) clock.advanceMs(20);
            f.show();
            cover->raise();
            cover->show();
            for (int i = 0; i < 3; ++i) ASSERT_TRUE(plat::yieldFor(&f));
            ASSERT_TRUE(f.windowHandle() && f.windowHandle()->isExposed());
            if (!longStep) {
                EXPECT_EQ(content->paints + cover->paints, 0);
            }
            cover->hide();
        }
        drawPending();
        EXPECT_EQ(cover->paints, 0);
        if (longStep) {
            EXPECT_GE(content->paints, 1);
        } else {
            EXPECT_EQ(content->paints, 1);
        }
    }
    plat::setClock(nullptr);
}
