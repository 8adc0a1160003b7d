#include "framework/teacher/FrmData.h"

#include "framework/foundation/results.h"
#include "framework/foundation/screennames.h"
#include "framework/foundation/state.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/screens.h"

#include <QFileInfo>
#include <QSignalBlocker>
#include <cerrno>

namespace teacher {
namespace {

const QString kCaution = QStringLiteral("注意");

plat::PictureBox* panel(QWidget* parent, const QString& name, std::uint32_t back) {
    auto* p = new plat::PictureBox(parent);
    p->setObjectName(name);
    plat::setBackColor(p, back);
    return p;
}

QString changedText() { return QStringLiteral("このデータは開いた後に変わりました。もう一度選んでください。"); }

}  // namespace

FrmData::FrmData() : plat::Form(fw::screen::FrmData) {
    plat::setBackColor(this, 0xFFFF80);

    Label5 = label(QStringLiteral("Label5"), QStringLiteral("ダブルクリックすると変更、消去できます"), 240, 120,
                   12000, 600, 18);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    plat::setBackColor(List1, 0x80FFFF);
    place(List1, 240, 840, 14880, 9600);
    setFont(List1, 18, false, false, QStringLiteral("ＭＳ ゴシック"));
    List1->hide();
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    // The panel shows one record: any move of the list's selection, by key or mouse, closes it.
    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { List1_DblClick(); });

    Picture10 = panel(this, QStringLiteral("Picture10"), 0x80C0FF);
    place(Picture10, 12960, 10560, 2160, 900);
    Command4 = new QPushButton(QStringLiteral("戻る"), Picture10);
    Command4->setObjectName(QStringLiteral("Command4"));
    place(Command4, 120, 90, 1920, 720);
    setFont(Command4, 14);
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    // The edit panel, over the list's top left.
    Picture3 = panel(this, QStringLiteral("Picture3"), 0xC0C0FF);
    place(Picture3, 240, 840, 7800, 4200);
    Label1 = new QLabel(Picture3);
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, 120, 120, 1500, 480);
    setFont(Label1, 14);
    const int label2Geometry[5][4] = {{2160, 1560, 600, 600}, {1740, 120, 2000, 480}, {3840, 120, 3600, 480},
                                      {0, 0, 0, 0}, {6300, 840, 1380, 600}};
    for (int i : {0, 1, 2, 4}) {
        Label2[i] = new QLabel(Picture3);
        Label2[i]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        place(Label2[i], label2Geometry[i][0], label2Geometry[i][1], label2Geometry[i][2], label2Geometry[i][3]);
        setFont(Label2[i], 14);
    }
    Label2[0]->setText(QStringLiteral("秒"));

    Combo1 = new QComboBox(Picture3);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    // The number typed is the pupil saved: an editable box would complete "1" into the first entry
    // that begins with it ("100 /  師匠"). Entries are still chosen from the list.
    Combo1->setCompleter(nullptr);
    place(Combo1, 120, 840, 6060, 600);
    setFont(Combo1, 18);
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { Combo1_Click(); });
    // The grade follows the number while it is typed.
    connect(Combo1, &QComboBox::editTextChanged, this, [this] { Combo1_Click(); });

    Text1[1] = new QLineEdit(Picture3);
    Text1[1]->setObjectName(QStringLiteral("Text1(1)"));
    Text1[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(Text1[1], 120, 1560, 1680, 600);
    setFont(Text1[1], 18);

    VScroll1 = new QScrollBar(Qt::Vertical, Picture3);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setRange(0, 6000);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(10);
    place(VScroll1, 1800, 1440, 300, 840);
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    auto panelButton = [this](const QString& name, const QString& caption, int left) {
        auto* b = new QPushButton(caption, Picture3);
        b->setObjectName(name);
        place(b, left, 3000, 2400, 840);
        setFont(b, 14);
        return b;
    };
    Command3 = panelButton(QStringLiteral("Command3"), QStringLiteral("消去"), 120);
    Command2 = panelButton(QStringLiteral("Command2"), QStringLiteral("変更して記録"), 2640);
    Command6 = panelButton(QStringLiteral("Command6"), QStringLiteral("キャンセル"), 5160);
    Command3->setEnabled(false);
    Command2->setEnabled(false);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // キャンセル has no action: a click on the list closes the panel.

    for (QWidget* w : editFields()) w->hide();
    Picture3->hide();

    Picture1 = panel(this, QStringLiteral("Picture1"), 0x008000);
    Picture1->hide();
}

void FrmData::Load() {
    DateFilter = QStringLiteral("すべて");
    place(Picture1, 0, 0, plat::DesignWidth, plat::DesignHeight);
    Command22_Click();
}

void FrmData::Command22_Click() {
    List1->show();
    DateFilter = QStringLiteral("すべて");
    Command1_Click();
}

void FrmData::LoadPupilCombo() {
    const auto& st = fw::S();
    Combo1->clear();
    if (!LoadPupilTables(pupils, st.folders.CommonFolder + QStringLiteral("新名簿.txt"), plat::today(),
                         st.settings.SchoolYearStartMonth))
        plat::msgBox(QStringLiteral("名簿「新名簿.txt」が読めません。"), kCaution);
    Combo1->addItems(pupils.comboEntries);
}

void FrmData::Command1_Click() {
    LoadPupilCombo();
    List1->clear();
    rowRecords_.clear();
    int err = 0;
    const auto records = ReadAllRecords(fw::ResultsFilePath(), true, &err);
    if (!records) {
        // No results yet is an empty list; a file that is there but cannot be read is said, and a
        // journal beside it that cannot be read is named.
        if (plat::fileExists(fw::ResultsFilePath()))
            plat::msgBox(fw::IsJournalUnreadable(err) ? fw::ResultsFile::failureText(err)
                                                      : QStringLiteral("成績のファイルが読めません。"),
                         kCaution);
        return;
    }
    const auto& set = fw::S().settings;
    QStringList rows;
    for (const NumberedRecord& r : *records) {
        if (r.record.Level == 0) continue;
        rows << RecordRowText(r.number, r.record, pupils, set.SiteCode, set.SiteName);
        rowRecords_.push_back(r.number);
    }
    // Rows are added in record order and each keeps its record number, so a row always finds its
    // record, also past 9999 records or beside records of level 0.
    List1->addItems(rows);
}

std::int64_t FrmData::recordOfRow(int row) const {
    return row >= 0 && row < int(rowRecords_.size()) ? rowRecords_[std::size_t(row)] : 0;
}

void FrmData::selectRow(int row) {
    if (row >= 0 && row < List1->count()) List1->setCurrentRow(row);
    List1_Click();
}

void FrmData::List1_Click() { Picture3->hide(); }

void FrmData::List1_DblClick() {
    if (DateFilter != QStringLiteral("すべて")) return;
    const std::int64_t n = recordOfRow(List1->currentRow());
    if (n == 0 || List1->currentItem() == nullptr || !List1->currentItem()->isSelected()) return;

    QByteArray bytes;
    if (fw::ResultsFile().readRecord(n, bytes) != 0) {
        plat::msgBox(QStringLiteral("このデータは読めません。一覧を作り直します。"), kCaution);
        Command1_Click();
        return;
    }
    EditRecordNo = n;
    Label1->setText(QString::number(n));
    Command3->setEnabled(true);
    Command2->setEnabled(true);
    opened_ = bytes;
    auto& buffer = fw::S().records.ResultRecordBuffer;
    buffer = fw::decodeResultRecord(bytes.constData());

    Label2[1]->setText(QStringLiteral("ﾚﾍﾞﾙ") + QString::number(buffer.Level));
    Label2[2]->setText(fw::RecordDateText(buffer.RunDate));
    Label2[4]->setText(pupils.gradeLabelOf(buffer.PupilNumber).trimmed());
    Text1[1]->setText(QString::number(buffer.ResultSeconds));
    {
        // A result past the bar's end (a time-out) stays in the box as it is.
        const QSignalBlocker quiet(VScroll1);
        VScroll1->setValue(std::clamp<std::int32_t>(buffer.ResultSeconds, 0, 6000));
    }
    Combo1->setEditText(PupilFieldText(buffer.PupilNumber, pupils));

    for (QWidget* w : editFields()) w->show();
    Picture3->raise();
    Picture3->show();
}

void FrmData::Combo1_Click() {
    const auto p = ParsePupilField(Combo1->currentText());
    Label2[4]->setText(p ? pupils.gradeLabelOf(*p).trimmed() : QString());
}

void FrmData::VScroll1_Change() { Text1[1]->setText(QString::number(VScroll1->value())); }

void FrmData::Command2_Click() {
    const auto seconds = ParseSecondsField(Text1[1]->text());
    if (!seconds) {
        plat::msgBox(QStringLiteral("タイムは0から99999までの数で入れてください。"), kCaution);
        return;
    }
    const auto pupil = ParsePupilField(Combo1->currentText());
    if (!pupil) {
        plat::msgBox(QStringLiteral("生徒は「番号 / 名前」か0から5000までの番号で入れてください。"), kCaution);
        return;
    }
    auto& buffer = fw::S().records.ResultRecordBuffer;
    buffer.ResultSeconds = *seconds;
    buffer.PupilNumber = std::int16_t(*pupil);
    switch (fw::ResultsFile().rewrite(EditRecordNo, opened_, std::int16_t(*pupil), *seconds)) {
    case fw::ResultsFile::Change::Done: break;
    case fw::ResultsFile::Change::Changed: plat::msgBox(changedText(), kCaution); break;
    case fw::ResultsFile::Change::Failed:
    case fw::ResultsFile::Change::Unfinished: plat::msgBox(QStringLiteral("記録できませんでした。"), kCaution); break;
    }
    Command1_Click();
    const auto it = std::find(rowRecords_.begin(), rowRecords_.end(), EditRecordNo);
    selectRow(it == rowRecords_.end() ? -1 : int(it - rowRecords_.begin()));
}

void FrmData::Command3_Click() {
    // The record the panel shows, as it was read when it was opened: never the list's selection.
    const std::int64_t r = EditRecordNo;
    if (r == 0 || opened_.size() != fw::ResultRecordSize) return;
    const fw::ResultRecord rec = fw::decodeResultRecord(opened_.constData());
    const QString which = QStringLiteral("%1 %2　%3 %4　ﾚﾍﾞﾙ%5　%6秒")
                              .arg(rec.PupilNumber)
                              .arg(pupils.nameOf(rec.PupilNumber))
                              .arg(fw::RecordDateText(rec.RunDate), fw::RecordTimeText(rec.RunTimeOfDay))
                              .arg(rec.Level)
                              .arg(rec.ResultSeconds);
    if (plat::msgBox(QStringLiteral("本当に消去しますか\n") + which, kCaution, plat::Buttons::OkCancel) !=
        plat::Answer::Ok)
        return;
    const auto at = std::find(rowRecords_.begin(), rowRecords_.end(), r);
    const int row = at == rowRecords_.end() ? List1->currentRow() : int(at - rowRecords_.begin());
    fw::ResultsFile file;
    switch (file.remove(r, opened_)) {
    case fw::ResultsFile::Change::Done: break;
    case fw::ResultsFile::Change::Changed:
        // Another program changed the file since: nothing is deleted, and the list shows it anew.
        plat::msgBox(changedText(), kCaution);
        Command1_Click();
        List1_Click();
        return;
    case fw::ResultsFile::Change::Unfinished:
        // Begun and cut short: the list read just after is the next open, which finishes it.
        plat::msgBox(QStringLiteral("消去を最後まで終えられませんでした。成績のファイルを次に開くときに消去が終わります。"),
                     kCaution);
        break;
    case fw::ResultsFile::Change::Failed: {
        const int e = file.lastError();
        QString text = QStringLiteral("消去できませんでした。成績のファイルはそのままです。");
        // Something already under the journal's name is never written over; a folder that may not be
        // written is named.
        if (e == EEXIST) text = QStringLiteral("「%1」がそばにあるので、").arg(QFileInfo(file.journalPath()).fileName()) + text;
        else if (e == EACCES || e == EPERM || e == EROFS) text = fw::ResultsFile::failureText(e);
        plat::msgBox(text, kCaution);
        break;
    }
    }
    Command1_Click();
    // The row of the deleted record now holds the next one; past the end, the new last row.
    selectRow(std::min(row, List1->count() - 1));
}

void FrmData::Command4_Click() {
    Picture1->raise();
    Picture1->show();
    plat::showForm(fw::screen::seisekitime1);
    plat::unloadForm(fw::screen::FrmData);
}

}  // namespace teacher
