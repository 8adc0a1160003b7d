#include "framework/board/forms.h"

void board::registerBoardForms() {}
