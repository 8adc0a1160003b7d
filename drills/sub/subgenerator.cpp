#include "drills/sub/forms.h"

void sub::registerDrill() {}
