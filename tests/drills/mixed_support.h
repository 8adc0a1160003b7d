// Helpers for the mixed-number and fraction-decimal drill tests: a program started on a small
// installation, and a pupil's hands on the keyboard.
#pragma once
#include "framework/foundation/state.h"
#include "platform/form.h"
#include "platform/screens.h"
#include "tests/support/install.h"
#include "tests/support/postkeys.h"
#include "tests/support/program.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace fractest {

// A program started up on a small installation (tsupport::Program) whose StartRun shows a T.
struct Program : tsupport::Program {
    using tsupport::Program::Program;
    template <class T>
    T* start(int level) {
        startRun(level);
        return plat::loaded<T>(QStringLiteral("MainFrm"));
    }
};

// The sign-in screen's instance lock lives in a folder of the test, and it is let go afterwards.
class RoadTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QByteArray oldTmp = qgetenv("TMPDIR");
    void SetUp() override;
    void TearDown() override;
    // On namesel: picks the pupil whose row shows `name` and confirms.
    static void signIn(const QString& name);
};

// Types text: "\b" is Backspace, "<", ">", "^", "v" the arrow keys, everything else as typed.
void typeKeys(QWidget* w, const QString& keys);
using tsupport::postKey;
bool shown(const QWidget* w);   // not hidden on its own (the form may be off screen)

}  // namespace fractest
