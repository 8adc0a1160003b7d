/*
 * Runs FracAdd1 by handing its install function to fw::RunProgram.
 */
#include "framework/foundation/runprogram.h"
#include "programs/FracAdd1/identity.h"

int main(int argc, char** argv) { return fw::RunProgram(argc, argv, &programs::FracAdd1::install); }
