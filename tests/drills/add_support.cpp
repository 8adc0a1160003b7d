/*
 * Implements the addition-drill helpers. A Program wraps the shared test program and drives the
 * run clock by hand, and cycle gives a repeating random source for fixed problems. The remaining
 * helpers find the drill form and its labels, work out each answer cell from the problem cells on
 * screen, and type the answers as keys.
 */
#include "tests/drills/add_support.h"

#include "framework/foundation/results.h"
#include "framework/foundation/run.h"
#include "framework/foundation/state.h"
#include "platform/screens.h"
#include "platform/text.h"

#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

namespace addtest {

Program::Program(const QString& name, void (*install)(), void (*levels)(), bool realScreens)
    : tsupport::Program(name, install, levels, realScreens) {
    env.clock.autoStepMs = 5;
}

add::MainFrm* Program::start(int level) {
    fw::S().run.SelectedLevel = level;
    fw::StartRun();
    add::MainFrm* f = drill();
    EXPECT_NE(f, nullptr);
    return f;
}

void Program::tick(add::MainFrm* f, int ms) {
    // The clock moves first so that the timer handler, called by hand, reads the advanced time.
    env.clock.advanceMs(ms);
    f->sTimer1_Timer();
}

add::Random cycle(std::vector<double> values) {
    // The position sits behind a shared pointer so every copy of the returned function steps one
    // counter: cycle({0.1, 0.5}) gives 0.1, 0.5, 0.1, and so on.
    auto i = std::make_shared<std::size_t>(0);
    return [values, i] { return values[(*i)++ % values.size()]; };
}

add::MainFrm* drill() { return plat::loaded<add::MainFrm>(QStringLiteral("MainFrm")); }

QLabel* labelOf(QWidget* f, const QString& name) {
    auto* l = f->findChild<QLabel*>(name);
    EXPECT_NE(l, nullptr) << name.toStdString();
    return l;
}

bool shown(QWidget* w) { return w && !w->isHidden(); }

QString cellText(add::MainFrm* f, int i) { return f->InputLabel2[std::size_t(i)]->text(); }

int soundCount(const tsupport::Program& prog, const QString& base) { return prog.played(base); }

std::map<int, int> answerOnScreen(add::MainFrm* f) {
    auto num = [&](int i) { return int(plat::Val(cellText(f, i))); };
    // Cell 3 is the shared denominator; cells 2 and 4 are the two numerators.
    const int d = num(3);
    std::map<int, int> a;
    if (f->Label1[0]->text() == QStringLiteral("＋")) {
        // For 4/5 + 3/5 the sum is 7, so cells 5 and 6 get 5 and 7, and when cell 7 is shown the
        // mixed form 1 2/5 fills cells 7 to 9.
        const int sum = num(2) + num(4);
        a[5] = d;
        a[6] = sum;
        if (shown(f->InputLabel2[7])) {
            a[7] = sum / d;
            a[8] = d;
            a[9] = sum % d;
        }
    } else {
        QLabel* one = f->findChild<QLabel*>(QStringLiteral("Label4"));
        // With Label4 shown the minuend is the whole 1, written as d/d: 1 − 2/5 gives cell 6 the
        // value 5 − 2 = 3.
        const int minuend = shown(one) ? d : num(2);
        a[5] = d;
        a[6] = minuend - num(4);
    }
    return a;
}

void typeKeys(QWidget* f, const QString& keys) {
    for (QChar c : keys) {
        // Backspace goes as a key event, since the form reads it as a key and not as text.
        if (c == u'\b') QTest::keyClick(f, Qt::Key_Backspace);
        else QTest::keyClicks(f, QString(c));
    }
}

void typeAnswers(add::MainFrm* f, const std::map<int, int>& cells) {
    QString keys;
    // The map is ordered by cell number, so {5: 7, 6: 5} types "7 5 " and the cells fill in order.
    for (auto [cell, value] : cells) keys += QString::number(value) + u' ';
    typeKeys(f, keys);
}

}  // namespace addtest
