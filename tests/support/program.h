// A program started up on a small installation, the way the drill tests need it: identity, criteria,
// sounds, level table, and pupil 1 signed in. Other areas' screens are stand-ins unless `realScreens`.
#pragma once
#include "framework/foundation/state.h"
#include "platform/form.h"
#include "tests/support/install.h"

#include <QString>
#include <memory>

namespace tsupport {

// Stands in for a screen of another area, so that a test sees which screens were shown.
class StandIn : public plat::Form {
public:
    using plat::Form::Form;
};
void registerStandIn(const QString& name);

struct Program {
    TestEnv env;
    std::unique_ptr<Installation> inst;
    // `criteria`, when given, stands in for the installation's three standard levels.
    Program(const QString& name, void (*install)(), void (*levels)(), bool realScreens = false,
            const QList<QList<double>>& criteria = {});
    void startRun(int level);                 // SelectedLevel, then StartRun
    int recordCount() const;                  // records in the results file
    fw::ResultRecord record(int n) const;     // record n, from 1
    int played(const QString& base) const;    // how often a sound file was played
};

// On the result screen after a run: its program, level and time lines, then "メニューへ" back to
// the board, and the one record the run left.
void expectResultThenBoard(const Program& prog, const QString& title, const QString& levelName, int seconds,
                           int pupil, int level);

}  // namespace tsupport
