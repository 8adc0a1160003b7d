/*
 * Runs FracDecimal by handing its install function to fw::RunProgram.
 */
#include "framework/foundation/runprogram.h"
#include "programs/FracDecimal/identity.h"

int main(int argc, char** argv) { return fw::RunProgram(argc, argv, &programs::FracDecimal::install); }
