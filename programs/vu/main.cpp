/*
 * Starts vu: fw::RunProgram gets the arguments and vu's install routine.
 */
#include "framework/foundation/runprogram.h"
#include "programs/vu/identity.h"

int main(int argc, char** argv) { return fw::RunProgram(argc, argv, &programs::vu::install); }
