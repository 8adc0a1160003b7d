#include "drills/mixed/forms.h"

void mixed::registerDrill() {}
