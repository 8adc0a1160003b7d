// Worksheet tests: an installation with a source file, fresh print settings, the forms registered, and
// readings of a drawn page in page units.
#pragma once
#include "framework/foundation/state.h"
#include "framework/teacher/ModPrint.h"
#include "framework/teacher/frmPrint.h"
#include "framework/teacher/worksheet.h"
#include "framework/teacher/worksheet_forms.h"
#include "platform/printer.h"
#include "platform/screens.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

namespace wstest {

class WorksheetTest : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    tsupport::Installation inst;
    QTemporaryDir pdfs;
    teacher::ModPrintState& m = teacher::ModPrint();

    WorksheetTest() {
        teacher::resetModPrint();
        fw::S().folders.AppFolder = inst.programFolder;
        teacher::registerWorksheetForms();
        plat::printToPdfFolder(pdfs.path());
    }
    ~WorksheetTest() override {
        plat::unloadAllForms();
        plat::doEvents();
        plat::printToPdfFolder(QString());
        teacher::resetModPrint();
    }

    void writeSource(const QStringList& lines) {
        tsupport::Installation::writeText(inst.programFolder + QStringLiteral("プロト.csv"), lines);
    }
    // Records "level,"a<k>","b<k>","c<k>",...": texts tell their record apart.
    static QString record(int level, int k) {
        return QStringLiteral("%1,\"a%2\",\"b%2\",\"c%2\",\"d\",\"e\",\"f\",\"g\",\"h\"").arg(level).arg(k);
    }
    static teacher::WorksheetChoice choose(std::initializer_list<int> levels, int option = 1, bool shuffle = false) {
        teacher::WorksheetChoice c;
        for (int l : levels) c.levels[l] = true;
        c.option = option;
        c.shuffle = shuffle;
        return c;
    }

    teacher::frmPrint* openComposer() {
        return dynamic_cast<teacher::frmPrint*>(plat::showForm(QStringLiteral("frmPrint")));
    }
};

// A drawn point back in page units, for the composer's current mapping.
inline double pageX(const teacher::frmPrint& f, double tx) {
    const double across = f.PrintMode == 0 ? f.TargetWidth : f.PrintFactor * f.PrinterPageWidth;
    return (tx / across - f.PageOriginX) * 10000;
}
inline double pageY(const teacher::frmPrint& f, double ty) {
    const double down = f.PrintMode == 0 ? f.TargetHeight : f.PrintFactor * f.PrinterPageHeight;
    return (ty / down - f.PageOriginY) * 10000;
}

inline std::vector<teacher::PageOp> opsOf(const teacher::PageTarget& t, teacher::PageOp::Kind k) {
    std::vector<teacher::PageOp> out;
    for (const auto& op : t.ops)
        if (op.kind == k) out.push_back(op);
    return out;
}

// The texts drawn on a page, in drawing order.
inline QStringList textsOf(const teacher::PageTarget& t) {
    QStringList out;
    for (const auto& op : t.ops)
        if (op.kind == teacher::PageOp::Text) out << op.text;
    return out;
}

}  // namespace wstest
