/*
 * RunProgram builds the Qt application and initialises the platform before StartProgram runs the
 * program's install routine. The application name is set from program() only after install has
 * run. Then the splash is shown, and the event loop runs until the application quits.
 */
#include "framework/foundation/runprogram.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/startforms.h"
#include "framework/foundation/state.h"

#include "platform/screens.h"

#include <QApplication>

namespace fw {

void registerFoundationForms() {
    plat::registerForm(fw::screen::Firstfrm, [] { return new Firstfrm; });
    plat::registerForm(fw::screen::BASEFRM, [] { return new BASEFRM; });
    plat::registerForm(fw::screen::frmver, [] { return new frmver; });
}

void StartProgram(void (*install)()) {
    install();
    // With no application, as when StartProgram is called on its own, the name is not set.
    if (QCoreApplication::instance()) QCoreApplication::setApplicationName(program().name);
    plat::showForm(fw::screen::Firstfrm);
}

int RunProgram(int argc, char** argv, void (*install)()) {
    QApplication app(argc, argv);
    plat::initApplication();
    StartProgram(install);
    return app.exec();
}

}  // namespace fw
