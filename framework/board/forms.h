// The level board, registered with the screens by name.
#pragma once

namespace board {
void registerBoardForms();    // "seisekitime1"
}  // namespace board
