// FracSub1: its identity values and the variant of the framework it carries.
#pragma once

namespace programs::FracSub1 {
void SetProgramIdentity();
void SetupLevelsAndShowBoard();
// Sets fw::program() and registers every form the program shows.
void install();
}  // namespace programs::FracSub1
