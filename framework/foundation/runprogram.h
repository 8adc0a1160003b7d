// A program's life: its identity and forms, the splash, the event loop.
#pragma once

namespace fw {

// Registers Firstfrm, BASEFRM and frmver with the screens.
void registerFoundationForms();
// install(), then the splash "Firstfrm" (RunProgram without the application and its loop).
void StartProgram(void (*install)());
// The whole life of a program: application, its identity and forms (install), the splash, the loop.
int RunProgram(int argc, char** argv, void (*install)());

}  // namespace fw
