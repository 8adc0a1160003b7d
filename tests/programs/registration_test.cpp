// Every screen a program can show is registered under its name, in each of the five programs.
#include "framework/foundation/screennames.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "platform/form.h"
#include "platform/screens.h"
#include "programs/FracAdd1/identity.h"
#include "programs/FracDecimal/identity.h"
#include "programs/FracMixed/identity.h"
#include "programs/FracSub1/identity.h"
#include "programs/vu/identity.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    void (*install)();
    bool video;
};
const Case programs_[] = {
    {"vu", &programs::vu::install, true},
    {"FracAdd1", &programs::FracAdd1::install, false},
    {"FracSub1", &programs::FracSub1::install, false},
    {"FracMixed", &programs::FracMixed::install, false},
    {"FracDecimal", &programs::FracDecimal::install, false},
};

// The screens the framework and the drills name: all of them, the explanation video only where the
// program has videos.
QStringList screensOf(bool video) {
    QStringList names;
    for (QLatin1StringView n : fw::screen::all)
        if (video || n != fw::screen::FrmVideo) names << QString(n);
    names.sort();
    return names;
}

TEST(Registration, EachProgramRegistersEveryScreenItCanShowUnderItsOwnName) {
    for (const Case& c : programs_) {
        tsupport::TestEnv env;
        tsupport::Installation inst{QString::fromLatin1(c.name)};
        inst.writeStandardSetup();
        plat::forgetRegistrations();
        c.install();
        EXPECT_EQ(fw::program().VideoForm, c.video) << c.name;
        EXPECT_EQ(plat::registeredFormNames(), screensOf(c.video)) << c.name;

        // Each one loads, and names itself as it is registered, so that it can unload itself.
        fw::LoadStartupData();
        for (const QString& name : plat::registeredFormNames()) {
            plat::Form* f = plat::loadForm(name);
            ASSERT_NE(f, nullptr) << c.name << " " << name.toStdString();
            EXPECT_EQ(f->formName(), name) << c.name;
            plat::unloadForm(name);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        plat::forgetRegistrations();
        fw::program() = fw::ProgramVariant{};
    }
}

}  // namespace
