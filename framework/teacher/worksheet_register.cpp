/*
 * Registers the worksheet printing screens FormPrint0 and frmPrint by screen name, and the video
 * screen FrmVideo through a separate function.
 */
#include "framework/teacher/FormPrint0.h"
#include "framework/foundation/screennames.h"
#include "framework/teacher/FrmVideo.h"
#include "framework/teacher/frmPrint.h"
#include "framework/teacher/worksheet_forms.h"
#include "platform/screens.h"

void teacher::registerWorksheetForms() {
    plat::registerForm(fw::screen::FormPrint0, [] { return new FormPrint0; });
    plat::registerForm(fw::screen::frmPrint, [] { return new frmPrint; });
}

void teacher::registerVideoForm() {
    plat::registerForm(fw::screen::FrmVideo, [] { return new FrmVideo; });
}
