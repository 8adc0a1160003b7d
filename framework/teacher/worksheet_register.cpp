#include "framework/teacher/FormPrint0.h"
#include "framework/teacher/FrmVideo.h"
#include "framework/teacher/frmPrint.h"
#include "framework/teacher/worksheet_forms.h"
#include "platform/screens.h"

void teacher::registerWorksheetForms() {
    plat::registerForm(QStringLiteral("FormPrint0"), [] { return new FormPrint0; });
    plat::registerForm(QStringLiteral("frmPrint"), [] { return new frmPrint; });
}

void teacher::registerVideoForm() {
    plat::registerForm(QStringLiteral("FrmVideo"), [] { return new FrmVideo; });
}
