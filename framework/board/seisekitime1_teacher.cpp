// The teacher's data-processing panel of the level board: the key-file lock in front of the record
// and criteria editors, and the step file's maintenance button.
#include "framework/board/keyfile.h"
#include "framework/board/seisekitime1.h"
#include "framework/board/seisekitime1_parts.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/state.h"
#include "platform/screens.h"

namespace board {
using namespace detail;

// With KeyFileLock on, the folder label and field sit at the top and the buttons below them. With
// it off, those two are hidden and the buttons move up. Command8Click shows the panel.
void seisekitime1::createTeacherPanel() {
    Picture7 = picture(this, QStringLiteral("Picture7"), 0x00C000);
    place(Picture7, 4657, 3000, 6045, 3945);
    Label22 = new QLabel(QStringLiteral("Doorfobの場所"), Picture7);
    Label22->setObjectName(QStringLiteral("Label22"));
    plat::setBackColor(Label22, 0x008000);
    plat::setForeColor(Label22, 0xFFFFFF);
    Text2 = new QLineEdit(Picture7);
    Text2->setObjectName(QStringLiteral("Text2"));
    Command10[0] = new QPushButton(QStringLiteral("データ変更"), Picture7);
    Command10[0]->setObjectName(QStringLiteral("Command10(0)"));
    Command10[1] = new QPushButton(QStringLiteral("合格タイムデータ変更"), Picture7);
    Command10[1]->setObjectName(QStringLiteral("Command10(1)"));
    Command12 = new QPushButton(QStringLiteral("戻る"), Picture7);
    Command12->setObjectName(QStringLiteral("Command12"));
    // None of the buttons takes focus, so focus stays where it was when a button is clicked.
    for (auto* b : {Command10[0], Command10[1], Command12}) {
        b->setFocusPolicy(Qt::NoFocus);
        setFont(b, 11, true);
    }
    setFont(Label22, 14.25, true);
    setFont(Text2, 12);
    if (fw::program().KeyFileLock) {
        place(Label22, 240, 240, 5565, 420);
        place(Text2, 240, 720, 5565, 420);
        place(Command10[0], 720, 1440, 2880, 855);
        place(Command10[1], 720, 2640, 2880, 855);
        place(Command12, 3765, 2640, 1800, 855);
    } else {
        Label22->hide();
        Text2->hide();
        place(Command10[0], 720, 900, 2880, 855);
        place(Command10[1], 720, 2205, 2880, 855);
        place(Command12, 3765, 2205, 1800, 855);
    }
    connect(Command10[0], &QPushButton::clicked, this, [this] { Command10Click(0); });
    connect(Command10[1], &QPushButton::clicked, this, [this] { Command10Click(1); });
    connect(Command12, &QPushButton::clicked, this, [this] { Picture7->hide(); });
    Picture7->hide();
}

// Shows the panel. Under the lock, it reads the key-file folder; if that fails, it shows the
// settings message and both KeyFileFolder and the field are left empty.
void seisekitime1::Command8Click() {
    Picture7->raise();
    Picture7->show();
    if (!fw::program().KeyFileLock) return;
    const auto folder = ReadKeyFileFolder();
    if (!folder) plat::msgBox(LockMessage(LockOutcome::SettingsUnreadable), QStringLiteral("注意"));
    // KeyFileFolder keeps what was read, and Command10Click checks the typed text against it.
    KeyFileFolder = folder.value_or(QString());
    Text2->setText(KeyFileFolder);
}

void seisekitime1::Command10Click(int k) {
    // k 0 opens the record editor; any other value opens the criteria editor.
    const QString editor = k == 0 ? fw::screen::FrmData : fw::screen::FrmTimeData;
    if (fw::program().KeyFileLock) {
        // Any outcome other than Open shows that outcome's message, and the editor does not open.
        const LockOutcome o = KeyFileLock(Text2->text(), KeyFileFolder);
        if (o != LockOutcome::Open) {
            plat::msgBox(LockMessage(o), QStringLiteral("注意"));
            return;
        }
    }
    // The editors show the board again when they are left.
    if (!plat::isRegistered(editor)) return;
    // The editor is shown first, then the board is unloaded.
    plat::showForm(editor);
    if (!fw::program().KeyFileLock) Picture7->show();
    plat::unloadForm(fw::screen::seisekitime1);
}

void seisekitime1::Command15Click() {
    // A failed write of the blank step file is reported; nothing else changes.
    if (!WriteBlankStepFile())
        plat::msgBox(QStringLiteral("ステップ原.datに書き込めませんでした。"), QStringLiteral("注意"));
}

}  // namespace board
