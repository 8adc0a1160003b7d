#include "drills/add/forms.h"

void add::registerDrill() {}
