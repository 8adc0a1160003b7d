// Helpers for the addition and subtraction drill tests: a program set up on a small installation,
// and a pupil's hands on the keyboard, who reads the problem off the screen.
#pragma once
#include "drills/add/addmainfrm.h"
#include "framework/foundation/state.h"
#include "tests/support/install.h"

#include <QLabel>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace addtest {

// Stands in for a screen of another area, so that a test sees which screens were shown.
class Placeholder : public plat::Form {
public:
    using plat::Form::Form;
};
void registerPlaceholder(const QString& name);

// A program installed and started up on a temporary installation: identity, criteria, sounds,
// level table and the pupil 1 signed in. Other screens are placeholders unless `realScreens`.
struct Program {
    tsupport::TestEnv env;
    std::unique_ptr<tsupport::Installation> inst;
    Program(const QString& name, void (*install)(), void (*levels)(), bool realScreens = false);
    // StartRun at the level; the drill form it shows.
    add::MainFrm* start(int level);
    // Advances the clock and ticks the run clock once.
    void tick(add::MainFrm* f, int ms);
    // Number of records in the results file, and record n (1-based).
    int recordCount() const;
    fw::ResultRecord record(int n) const;
};

// Random numbers that run through the given values again and again, for a fixed problem.
add::Random cycle(std::vector<double> values);

add::MainFrm* drill();
QLabel* labelOf(QWidget* f, const QString& name);
bool shown(QWidget* w);               // not hidden on its own (the form may be off screen)
QString cellText(add::MainFrm* f, int i);
bool soundPlayed(const tsupport::TestEnv& env, const QString& base);
int soundCount(const tsupport::TestEnv& env, const QString& base);

// What a pupil types into each answer cell, worked out from what the screen shows.
std::map<int, int> answerOnScreen(add::MainFrm* f);
// Types the text of each answer cell in order and Space after each; the last Space judges.
void typeAnswers(add::MainFrm* f, const std::map<int, int>& cells);
void typeKeys(QWidget* f, const QString& keys);

}  // namespace addtest
