/*
 * Registers the teacher screens FrmData and FrmTimeData by screen name, each made afresh by its
 * factory, then registers the worksheet screens.
 */
#include "framework/teacher/forms.h"

#include "framework/foundation/screennames.h"
#include "framework/teacher/FrmData.h"
#include "framework/teacher/FrmTimeData.h"
#include "framework/teacher/worksheet_forms.h"
#include "platform/screens.h"

void teacher::registerTeacherForms() {
    plat::registerForm(fw::screen::FrmData, [] { return new FrmData; });
    plat::registerForm(fw::screen::FrmTimeData, [] { return new FrmTimeData; });
    registerWorksheetForms();
}
