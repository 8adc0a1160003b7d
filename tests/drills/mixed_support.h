// Helpers for the mixed-number and fraction-decimal drill tests: a program started on a small
// installation, and a pupil's hands on the keyboard.
#pragma once
#include "framework/foundation/state.h"
#include "platform/form.h"
#include "platform/screens.h"
#include "tests/support/install.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace fractest {

// A program installed and started up: identity, criteria, sounds, level table, and pupil 1 signed
// in. Other areas' screens are stand-ins unless `realScreens`.
struct Program {
    tsupport::TestEnv env;
    std::unique_ptr<tsupport::Installation> inst;
    // `criteria`, when given, stands in for the installation's three standard levels.
    Program(const QString& name, void (*install)(), void (*levels)(), bool realScreens = false,
            const QList<QList<double>>& criteria = {});
    // StartRun at the level; the drill form it shows.
    template <class T>
    T* start(int level) {
        startRun(level);
        return plat::loaded<T>(QStringLiteral("MainFrm"));
    }
    void startRun(int level);
    int recordCount() const;
    fw::ResultRecord record(int n) const;
    int played(const QString& base) const;   // how often a sound file was played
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
// Posts a key press that the event loop delivers later, as one typed during a long handler.
void postKey(QWidget* w, QChar c);
bool shown(const QWidget* w);   // not hidden on its own (the form may be off screen)

}  // namespace fractest
