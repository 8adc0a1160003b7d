/*
 * Builds the worksheet settings screen: a list of levels 1 to 8, five blanking options and a
 * shuffle box. Every control ends in Command3_Click, which gathers the selected levels, the
 * checked option and the shuffle flag into a WorksheetChoice and hands it to BuildWorksheetTable.
 * Load fills the list, selects level 1 and runs one build. loading_ keeps the list's selection
 * signal from building while Load fills it. warned_ lets a failed build show its message only once
 * while it stays set.
 */
#include "framework/teacher/FormPrint0.h"

#include "framework/foundation/screennames.h"
#include "framework/teacher/worksheet.h"
#include "platform/screens.h"

#include <QDir>
#include <QFileInfo>

namespace teacher {

FormPrint0::FormPrint0() : plat::Form(fw::screen::FormPrint0) {
    setWindowTitle(QStringLiteral("印刷設定"));
    plat::setBackColor(this, 0x80C0FF);

    Label1 = label(QStringLiteral("Label1"), QStringLiteral("印刷設定"), 4680, 480, 6000, 900, 28, 0x000000,
                   0x0080FF, Qt::AlignCenter);
    Label1->setFrameStyle(QFrame::Box | QFrame::Plain);

    // Makes a framed panel on the form with the orange back colour, placed in form coordinates.
    auto panel = [&](const QString& name, int l, int t, int w, int h) {
        auto* p = new plat::PictureBox(this);
        p->setObjectName(name);
        plat::setBackColor(p, 0x0080FF);
        p->setFrameStyle(QFrame::Box | QFrame::Plain);
        place(p, l, t, w, h);
        return p;
    };
    // Reparents the widget into its panel, so l and t are measured from the panel's corner, not
    // the form's.
    auto inside = [&](QWidget* w, QWidget* parent, const QString& name, int l, int t, int wd, int h, double pt) {
        w->setParent(parent);
        w->setObjectName(name);
        place(w, l, t, wd, h);
        setFont(w, pt);
    };

    Picture2 = panel(QStringLiteral("Picture2"), 1200, 1800, 6000, 7200);
    Label2 = new QLabel(QStringLiteral("レベルを選んでください"));
    inside(Label2, Picture2, QStringLiteral("Label2"), 300, 240, 5400, 600, 16);
    List1 = new QListWidget;
    inside(List1, Picture2, QStringLiteral("List1"), 300, 960, 5400, 4800, 18);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Label3 = new QLabel(QStringLiteral("Shiftを押しながら選ぶと複数選択できます(そのうち15問が印刷されます)"));
    inside(Label3, Picture2, QStringLiteral("Label3"), 300, 5900, 5400, 1100, 11);
    Label3->setWordWrap(true);

    Picture1 = panel(QStringLiteral("Picture1"), 8160, 1800, 6000, 7200);
    // Entry 0 is empty so that captions[i] matches Option1[i]; Option1[0] is never created and
    // stays null.
    const QString captions[] = {QString(), QStringLiteral("すべて印刷"), QStringLiteral("問題一カ所"),
                                QStringLiteral("問題二カ所"), QStringLiteral("ことわざ部分を一つ消す"),
                                QStringLiteral("ことわざ部分を二つ消す")};
    for (int i = 1; i <= 5; ++i) {
        Option1[i] = new QRadioButton(captions[i]);
        inside(Option1[i], Picture1, QStringLiteral("Option1(%1)").arg(i), 480, 360 + (i - 1) * 960, 5200, 720, 16);
        connect(Option1[i], &QRadioButton::clicked, this, [this] { Command3_Click(); });
    }
    Option1[1]->setChecked(true);
    Check1 = new QCheckBox(QStringLiteral("順序を変える"));
    inside(Check1, Picture1, QStringLiteral("Check1"), 480, 5400, 5200, 720, 16);
    Check1->setChecked(true);
    connect(Check1, &QCheckBox::clicked, this, [this] { Command3_Click(); });

    Command3 = button(QStringLiteral("Command3"), QStringLiteral("再並べ替え"), 1200, 9600, 3600, 1000, 16);
    Command1 = button(QStringLiteral("Command1"), QStringLiteral("印刷へ"), 5880, 9600, 3600, 1000, 16);
    Command2 = button(QStringLiteral("Command2"), QStringLiteral("もどる"), 10560, 9600, 3600, 1000, 16);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // Without the loading_ check, each addItem and the first selection in Load would start a build
    // of its own.
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!loading_) Command3_Click();
    });
}

void FormPrint0::Load() {
    loading_ = true;
    for (int i = 1; i <= 8; ++i) List1->addItem(QString::number(i));
    List1->item(0)->setSelected(true);
    // NoUpdate moves the current row without touching the selection made just above, so no second
    // selection change fires.
    List1->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    loading_ = false;
    Command3_Click();
}

void FormPrint0::Command3_Click() {
    WorksheetChoice choice;
    // Row i is level i + 1: rows 0 and 2 selected set levels[1] and levels[3]; levels[0] is never
    // written.
    for (int i = 0; i < List1->count() && i < 8; ++i) choice.levels[i + 1] = List1->item(i)->isSelected();
    choice.shuffle = Check1->isChecked();
    // The buttons are exclusive, so at most one sets option; with none checked, option keeps
    // WorksheetChoice's default.
    for (int i = 1; i <= 5; ++i)
        if (Option1[i]->isChecked()) choice.option = i;
    if (!BuildWorksheetTable(choice) && !warned_) {
        warned_ = true;
        // The teacher is told where the file was looked for, so that it can be put there.
        const QFileInfo source(WorksheetSourcePath());
        // The file being present yet unbuildable means it could not be read; otherwise it was not
        // found.
        const QString said = source.exists() ? QStringLiteral("「プロト.csv」を読めません。")
                                             : QStringLiteral("「プロト.csv」が見つかりません。");
        plat::msgBox(said + QStringLiteral("\r\n") + QDir::toNativeSeparators(source.absolutePath()),
                     QStringLiteral("注意"));
    }
}

// The table was already built by the last change, so this only opens the page composer.
void FormPrint0::Command1_Click() { plat::showForm(fw::screen::frmPrint); }

void FormPrint0::Command2_Click() { plat::unloadForm(fw::screen::FormPrint0); }

}  // namespace teacher
