/*
 * Runs FracSub1 by handing its install function to fw::RunProgram.
 */
#include "framework/foundation/runprogram.h"
#include "programs/FracSub1/identity.h"

int main(int argc, char** argv) { return fw::RunProgram(argc, argv, &programs::FracSub1::install); }
