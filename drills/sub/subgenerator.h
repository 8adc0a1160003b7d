// The subtraction program's problems on the addition drill's cells.
#pragma once
#include "drills/add/cells.h"

#include <memory>

namespace add {
class ProblemStyle;
}

namespace sub {

// Kind 1: (q + s)/d - s/d, the minuend not bounded by 1. Kind 2: 1 - s/d, cells 1 and 2 hidden
// behind a plain "1". Both answer in cells 5 and 6 only.
add::CellProblem makeSubtractionProblem(int level, const add::Random& r);

// The subtraction program's problems and drawing on the addition screen.
std::unique_ptr<add::ProblemStyle> subtractionStyle(add::Random r = add::defaultRandom());

}  // namespace sub
