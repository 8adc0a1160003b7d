#include "drills/decimal/forms.h"

void decimal::registerDrill() {}
