/*
 * Stores the program's variant, then registers the foundation, sign-in, result, board and teacher
 * forms in that order, and last the drill passed in.
 */
#include "framework/board/install.h"

#include "framework/board/forms.h"
#include "framework/foundation/startup.h"
#include "framework/practice/forms.h"
#include "framework/teacher/forms.h"

namespace board {

void installProgram(const fw::ProgramVariant& variant, void (*registerDrill)()) {
    fw::program() = variant;
    fw::registerFoundationForms();
    practice::registerSignInForms();
    practice::registerResultForms();
    registerBoardForms();
    teacher::registerTeacherForms();
    registerDrill();
}

}  // namespace board
