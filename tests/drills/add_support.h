// Helpers for the addition and subtraction drill tests: a program set up on a small installation,
// and a pupil's hands on the keyboard, who reads the problem off the screen.
#pragma once
#include "drills/add/addmainfrm.h"
#include "framework/foundation/state.h"
#include "tests/support/install.h"
#include "tests/support/program.h"

#include <QLabel>
#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace addtest {

// The addition form's program: StartRun shows add::MainFrm.
struct Program : tsupport::Program {
    Program(const QString& name, void (*install)(), void (*levels)(), bool realScreens = false);
    // StartRun at the level; the drill form it shows.
    add::MainFrm* start(int level);
    // Advances the clock and ticks the run clock once.
    void tick(add::MainFrm* f, int ms);
};

// Random numbers that run through the given values again and again, for a fixed problem.
add::Random cycle(std::vector<double> values);

add::MainFrm* drill();
QLabel* labelOf(QWidget* f, const QString& name);
bool shown(QWidget* w);               // not hidden on its own (the form may be off screen)
QString cellText(add::MainFrm* f, int i);
int soundCount(const tsupport::Program& prog, const QString& base);

// What a pupil types into each answer cell, worked out from what the screen shows.
std::map<int, int> answerOnScreen(add::MainFrm* f);
// Types the text of each answer cell in order and Space after each; the last Space judges.
void typeAnswers(add::MainFrm* f, const std::map<int, int>& cells);
void typeKeys(QWidget* f, const QString& keys);

}  // namespace addtest
