#include "framework/foundation/sounds.h"
#include "framework/foundation/datafiles.h"
#include "framework/foundation/helpers.h"
#include "framework/foundation/state.h"

#include "platform/clock.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "platform/screens.h"
#include "platform/sound.h"
#include "platform/text.h"

#include <QHash>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace fw {
namespace {

const char* const CategoryNames[] = {"正解音1", "正解音2", "間違い音1", "間違い音2", "最高音1",
                                     "最高音2", "自己最高音1", "自己最高音2", "自己最高音3", "不合格音1"};

// The categories the framework's own screens play: the drills' answers (and the sign-in's O.K.
// without a name), the result screen's personal best and fail.
constexpr int CorrectCategory = 2, WrongCategory = 4, PersonalBestCategory = 8, FailCategory = 10;

QString soundPath(const QString& base) {
    return plat::resolve(S().folders.SoundFolder + base + QStringLiteral(".wav"));
}

// Plays SoundFolder & base & ".wav" and waits for its end. The path goes to the player whole, so a
// folder with a blank in its name plays like any other.
bool playBase(const QString& base) {
    auto& s = S().sounds;
    const QString path = soundPath(base);
    s.SoundCommand = QStringLiteral("play ") + path + QStringLiteral(" wait");
    const bool ok = plat::sound().playAndWait(path);
    s.SoundResult = ok ? 0 : 1;
    s.SoundReturnText = ok ? QString() : plat::sound().errorText().left(255);
    return ok;
}

// A category's sound, chosen at random; nothing when the choice is no file, or one the start-up
// told the teacher about: the class goes on without that sound.
std::optional<bool> playFromCategory(int category) {
    const QString base = ChooseSoundInCategory(category);
    if (base.isEmpty() || S().sounds.UnplayableSounds.contains(base)) return std::nullopt;
    return playBase(base);
}

// The sounds a pupil hears at every answer: three failures in a row pass unheard, the fourth ends
// the program, since a drill without them cannot be used.
void playCounted(int category) {
    auto& s = S().sounds;
    const std::optional<bool> played = playFromCategory(category);
    if (!played) return;
    if (*played) {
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

void CheckSoundTable() {
    auto& s = S().sounds;
    s.UnplayableSounds.clear();
    std::vector<int> categories{CorrectCategory, WrongCategory, PersonalBestCategory, FailCategory};
    const std::vector<int>& drill = program().DrillSoundCategories;
    categories.insert(categories.end(), drill.begin(), drill.end());
    std::sort(categories.begin(), categories.end());
    categories.erase(std::unique(categories.begin(), categories.end()), categories.end());

    QStringList found;
    QHash<QString, plat::SoundFileFault> faults;   // a file named in two categories is opened once
    for (const int c : categories) {
        if (c < 1 || c > 10) continue;
        const auto& row = s.SoundTable[c];
        const QString category = QStringLiteral("「%1」").arg(row[0]);
        const bool unnamed = std::all_of(row.begin() + 1, row.begin() + 21, [](const QString& n) { return n.isEmpty(); });
        if (row[21].isEmpty() && unnamed) {
            found << category + QStringLiteral("がありません。");
            continue;
        }
        if (row[21] == QStringLiteral("0")) {
            found << category + QStringLiteral("にファイルの名前がありません。");
            continue;
        }
        // The names the random choice can give: the counted ones, or the first when none was counted.
        const int n = std::max(1, int(plat::Val(row[21])));
        for (int j = 1; j <= n; ++j) {
            const QString& base = row[j];
            if (base.isEmpty()) {
                found << category + QStringLiteral("の%1番目のファイルの名前が空です。").arg(j);
                continue;
            }
            auto it = faults.find(base);
            if (it == faults.end()) it = faults.insert(base, plat::soundFileFault(soundPath(base)));
            const char* what = nullptr;
            switch (*it) {
            case plat::SoundFileFault::None: continue;
            case plat::SoundFileFault::Missing: what = "がありません。"; break;
            case plat::SoundFileFault::Folder: what = "はフォルダです。"; break;
            case plat::SoundFileFault::NotAFile: what = "はファイルではありません。"; break;
            case plat::SoundFileFault::Unreadable: what = "は読む権限がなく開けません。"; break;
            case plat::SoundFileFault::NotSound: what = "は音声ファイルとして読めません。"; break;
            }
            s.UnplayableSounds.insert(base);
            found << category + QStringLiteral("の「%1」").arg(ItemInNote(base + QStringLiteral(".wav"))) + QString::fromUtf8(what);
        }
    }
    if (found.isEmpty()) return;
    auto note = NameTenThenCount(found);
    if (note.more > 0) note.named << QStringLiteral("ほかに%1件あります。").arg(note.more);
    plat::msgBox(QStringLiteral("新音ファイル.txtに、鳴らせない音があります。その音は鳴らさずに続けます。\r\n") +
                     note.named.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") +
                     plat::resolve(S().folders.SoundFolder + QStringLiteral("新音ファイル.txt")),
                 QStringLiteral("注意"));
}

QString ChooseSoundInCategory(int category) {
    if (category < 1 || category > 10) return {};
    const auto& row = S().sounds.SoundTable[category];
    const double n = plat::Val(row[21]);
    int col = int(std::floor(plat::rnd() * n + 1));
    if (col < 1 || col > 20) col = 1;
    return row[col];
}

void PlayCorrectSound() { playCounted(CorrectCategory); }
void PlayWrongSound() { playCounted(WrongCategory); }
void PlayWrongSound1() { playCounted(WrongSound1Category); }
void PlayWarningSound() { playBase(QStringLiteral("警告1")); }
void PlayLevelBestSound() { playBase(QStringLiteral("最高1")); }
void PlayPassSound() { playBase(QStringLiteral("合格")); }
void PlayPersonalBestSound() { playFromCategory(PersonalBestCategory); }
void PlayFailSound() { playFromCategory(FailCategory); }

}  // namespace fw
