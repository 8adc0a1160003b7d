/*
 * Runs FracMixed by handing its install function to fw::RunProgram.
 */
#include "framework/foundation/runprogram.h"
#include "programs/FracMixed/identity.h"

int main(int argc, char** argv) { return fw::RunProgram(argc, argv, &programs::FracMixed::install); }
