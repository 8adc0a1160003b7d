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
#include <algorithm>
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

// The sound list checked at start asks each program for the categories it plays and no others: the
// correct sound, the wrong sound of the sign-in's O.K. without a name and of the drills' wrong
// answers (the mixed-number drill's own wrong sound besides), a personal best and a fail.
TEST(Registration, EachProgramAsksTheSoundListForTheCategoriesItPlays) {
    const std::pair<const char*, const char*> asked[] = {
        {"vu", "正解音2 間違い音2 自己最高音2 不合格音1"},
        {"FracAdd1", "正解音2 間違い音2 自己最高音2 不合格音1"},
        {"FracSub1", "正解音2 間違い音2 自己最高音2 不合格音1"},
        {"FracMixed", "正解音2 間違い音1 間違い音2 自己最高音2 不合格音1"},
        {"FracDecimal", "正解音2 間違い音2 自己最高音2 不合格音1"},
    };
    for (const Case& c : programs_) {
        tsupport::TestEnv env;
        tsupport::Installation inst{QString::fromLatin1(c.name)};
        inst.writeStandardSetup();
        // Only the categories no program plays.
        QStringList list;
        for (const char* name : {"正解音1", "最高音1", "最高音2", "自己最高音1", "自己最高音3"})
            list << QStringLiteral("\"%1\",\"snd1\",\"*\"").arg(QString::fromUtf8(name));
        inst.writeText(inst.sounds + QStringLiteral("新音ファイル.txt"), list);
        plat::forgetRegistrations();
        c.install();
        fw::LoadStartupData();
        // The standard setup's criteria file holds three levels: the decimal drill's five are told too.
        const auto sounds = std::find_if(env.boxes.shown.begin(), env.boxes.shown.end(), [](const auto& b) {
            return b.text.startsWith(QStringLiteral("新音ファイル.txt"));
        });
        ASSERT_NE(sounds, env.boxes.shown.end()) << c.name;
        EXPECT_EQ(env.boxes.shown.size(), qstrcmp(c.name, "FracDecimal") == 0 ? 2 : 1) << c.name;
        QStringList told;
        for (const QString& line : sounds->text.split(QStringLiteral("\r\n")))
            if (line.endsWith(QStringLiteral("」がありません。"))) told << line.mid(1, line.indexOf(u'」') - 1);
        const auto* want = std::find_if(std::begin(asked), std::end(asked),
                                        [&](const auto& a) { return qstrcmp(a.first, c.name) == 0; });
        EXPECT_EQ(told.join(u' '), QString::fromUtf8(want->second)) << c.name;
        plat::forgetRegistrations();
        fw::program() = fw::ProgramVariant{};
    }
}

}  // namespace
