#include "framework/practice/forms.h"

void practice::registerResultForms() {}
