#include "framework/teacher/forms.h"

void teacher::registerTeacherForms() {}
