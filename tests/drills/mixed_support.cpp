/*
 * Implements the shared drill helpers. RoadTest points TMPDIR at its own temporary folder for the
 * whole test. On teardown it releases the single-instance lock, then puts TMPDIR back. signIn
 * presses Down on namesel's List1 until a row holds the name, then presses Return. typeKeys turns
 * a few characters into editing keys and types the rest.
 */
#include "tests/drills/mixed_support.h"

#include "framework/foundation/results.h"
#include "framework/foundation/run.h"
#include "platform/system.h"

#include <QFileInfo>
#include <QListWidget>
#include <QTest>

namespace fractest {

// TMPDIR is set before any form runs, so anything that places files under it uses the test's own
// folder.
void RoadTest::SetUp() { qputenv("TMPDIR", tmp.path().toLocal8Bit()); }

void RoadTest::TearDown() {
    // The lock is released first, while TMPDIR still names the test's folder.
    plat::releaseSingleInstance();
    // oldTmp was read by the member initializer, before SetUp overwrote TMPDIR; an empty value,
    // whether unset or set empty, ends unset.
    if (oldTmp.isEmpty()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", oldTmp);
}

void RoadTest::signIn(const QString& name) {
    plat::Form* sign = plat::showForm(QStringLiteral("namesel"));
    ASSERT_NE(sign, nullptr);
    auto* list = sign->findChild<QListWidget*>(QStringLiteral("List1"));
    ASSERT_NE(list, nullptr);
    auto onName = [&] { return list->currentItem() && list->currentItem()->text().contains(name); };
    // At most count+1 Down presses, which is enough to reach the last row even when no row starts
    // selected; e.g. 3 rows allow 4 presses. The match is checked before every press, so it stops
    // on the first row containing `name`.
    for (int i = 0; i <= list->count() && !onName(); ++i) QTest::keyClick(list, Qt::Key_Down);
    ASSERT_TRUE(onName());
    QTest::keyClick(list, Qt::Key_Return);
    // Lets the Return press be handled before the caller looks at the next screen.
    plat::doEvents();
}

void typeKeys(QWidget* w, const QString& keys) {
    for (QChar c : keys) {
        switch (c.unicode()) {
        case u'\b': QTest::keyClick(w, Qt::Key_Backspace); break;
        case u'<': QTest::keyClick(w, Qt::Key_Left); break;
        case u'>': QTest::keyClick(w, Qt::Key_Right); break;
        case u'^': QTest::keyClick(w, Qt::Key_Up); break;
        case u'v': QTest::keyClick(w, Qt::Key_Down); break;
        // Every other character, space included, is typed as text.
        default: QTest::keyClicks(w, QString(c)); break;
        }
    }
}

// Uses isHidden rather than isVisible, so a widget still counts as shown on a form that is itself
// off screen.
bool shown(const QWidget* w) { return w && !w->isHidden(); }

}  // namespace fractest
