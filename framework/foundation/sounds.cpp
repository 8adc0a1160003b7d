#include "framework/foundation/sounds.h"
#include "framework/foundation/datafiles.h"
#include "framework/foundation/state.h"

#include "platform/clock.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/sound.h"
#include "platform/text.h"

#include <QTimer>

#include <cmath>

namespace fw {
namespace {

const char* const CategoryNames[] = {"正解音1", "正解音2", "間違い音1", "間違い音2", "最高音1",
                                     "最高音2", "自己最高音1", "自己最高音2", "自己最高音3", "不合格音1"};

// Plays SoundFolder & base & ".wav" and waits for its end. The path goes to the player whole, so a
// folder with a blank in its name plays like any other.
bool playBase(const QString& base) {
    auto& s = S().sounds;
    const QString path = plat::resolve(S().folders.SoundFolder + base + QStringLiteral(".wav"));
    s.SoundCommand = QStringLiteral("play ") + path + QStringLiteral(" wait");
    const bool ok = plat::sound().playAndWait(path);
    s.SoundResult = ok ? 0 : 1;
    s.SoundReturnText = ok ? QString() : plat::sound().errorText().left(255);
    return ok;
}

// The sounds a pupil hears at every answer: three failures in a row pass unheard, the fourth ends
// the program, since a drill without them cannot be used.
void playCounted(int category) {
    auto& s = S().sounds;
    if (playBase(ChooseSoundInCategory(category))) {
        s.SoundErrorCount = 0;
        return;
    }
    if (s.SoundErrorCount < 3) {
        ++s.SoundErrorCount;
        return;
    }
    // The box waits with nothing behind it: the screens' clocks would go on working meanwhile, the
    // run clock past the run's limit into a time-out recorded for a program that is ending.
    for (const QString& name : plat::loadedFormNames())
        if (plat::Form* form = plat::loadedForm(name))
            for (QTimer* t : form->findChildren<QTimer*>()) t->stop();
    plat::msgBox(QStringLiteral("音声がでません。師匠を呼びなさい。\r\n") + s.SoundReturnText,
                 QStringLiteral("音声エラー"));
    plat::unloadAllForms();
    plat::endProgram(1);
}

}  // namespace

void LoadSoundTable() {
    auto& t = S().sounds.SoundTable;
    for (int c = 1; c <= 10; ++c) t[c][0] = QString::fromUtf8(CategoryNames[c - 1]);
    const QString listPath = S().folders.SoundFolder + QStringLiteral("新音ファイル.txt");
    plat::ItemReader r;
    OpenStartupFile(r, listPath);
    while (!r.atEnd()) {
        QString item = r.nextText();
        for (int c = 1; c <= 10; ++c) {
            if (item != t[c][0]) continue;
            for (int j = 1; j <= 20; ++j) {
                if (r.atEnd()) {
                    plat::msgBox(QStringLiteral("音声リストが「*」で終わっていません。\r\n") + plat::resolve(listPath),
                                 QStringLiteral("注意"));
                    plat::endProgram(1);
                }
                item = r.nextText();
                if (item == QStringLiteral("*")) {
                    t[c][21] = QString::number(j - 1);
                    break;
                }
                t[c][j] = item;
            }
            // The comparison goes on with the later categories, using the last item read.
        }
    }
}

QString ChooseSoundInCategory(int category) {
    if (category < 1 || category > 10) return {};
    const auto& row = S().sounds.SoundTable[category];
    const double n = plat::Val(row[21]);
    int col = int(std::floor(plat::rnd() * n + 1));
    if (col < 1 || col > 20) col = 1;
    return row[col];
}

void PlayCorrectSound() { playCounted(2); }
void PlayWrongSound() { playCounted(4); }
void PlayWrongSound1() { playCounted(3); }
void PlayWarningSound() { playBase(QStringLiteral("警告1")); }
void PlayLevelBestSound() { playBase(QStringLiteral("最高1")); }
void PlayPassSound() { playBase(QStringLiteral("合格")); }
void PlayPersonalBestSound() { playBase(ChooseSoundInCategory(8)); }
void PlayFailSound() { playBase(ChooseSoundInCategory(10)); }

}  // namespace fw
