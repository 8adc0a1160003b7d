// The teacher's tools, registered with the screens by name.
#pragma once

namespace teacher {
// "FrmData" and "FrmTimeData", and in vu also "FrmVideo"; the worksheet forms "FormPrint0", "frmPrint".
void registerTeacherForms();
}  // namespace teacher
