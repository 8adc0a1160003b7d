// The teacher's tools, registered with the screens by name.
#pragma once

namespace teacher {
// "FrmData" and "FrmTimeData", and the worksheet forms "FormPrint0", "frmPrint". The video form
// "FrmVideo" (worksheet_forms.h) only where the program has it.
void registerTeacherForms();
}  // namespace teacher
