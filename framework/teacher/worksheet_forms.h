// Worksheet printing ("FormPrint0", "frmPrint") and the explanation video ("FrmVideo"), registered with
// the screens by name.
#pragma once

namespace teacher {
void registerWorksheetForms();
void registerVideoForm();
}  // namespace teacher
