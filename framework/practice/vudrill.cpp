/*
 * Defines practice::registerVuDrill with an empty body, so calling it registers nothing.
 */
#include "framework/practice/forms.h"

void practice::registerVuDrill() {}
