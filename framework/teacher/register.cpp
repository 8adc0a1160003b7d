#include "framework/teacher/forms.h"

#include "framework/foundation/state.h"
#include "framework/teacher/FrmData.h"
#include "framework/teacher/FrmTimeData.h"
#include "framework/teacher/worksheet_forms.h"
#include "platform/screens.h"

void teacher::registerTeacherForms() {
    plat::registerForm(QStringLiteral("FrmData"), [] { return new FrmData; });
    plat::registerForm(QStringLiteral("FrmTimeData"), [] { return new FrmTimeData; });
    registerWorksheetForms();
    if (fw::program().videoForm) registerVideoForm();
}
