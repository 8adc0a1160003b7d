// Every number a drill shows in a problem or answer cell, at its widest, drawn whole: the form is
// drawn with and without the number, and the ink the number leaves stands inside its cell, off the
// cell's edge and frame, and clear of every control beside it. The widest values come from the
// problem makers themselves and, for typed cells, from the keys a cell takes up to its limit.
#include "drills/add/addmainfrm.h"
#include "drills/add/cells.h"
#include "drills/decimal/decimalproblem.h"
#include "drills/mixed/mixedproblem.h"
#include "drills/sub/subgenerator.h"
#include "framework/practice/reduceproblem.h"
#include "platform/screens.h"
#include "programs/FracAdd1/identity.h"
#include "programs/FracDecimal/identity.h"
#include "programs/FracMixed/identity.h"
#include "programs/FracSub1/identity.h"
#include "programs/vu/identity.h"
#include "tests/support/program.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <random>
#include <set>

namespace {

// The values of the longest text among `all` (a shorter one stands inside a longer one's ink).
QStringList widest(const std::set<QString>& all) {
    qsizetype n = 0;
    for (const QString& v : all) n = std::max(n, v.size());
    QStringList out;
    for (const QString& v : all)
        if (v.size() == n) out << v;
    return out;
}

// A fixed-seed stand-in for the problem makers' random numbers: every value a maker can give comes up.
add::Random seeded() {
    auto g = std::make_shared<std::mt19937>(17);
    return [g] { return std::uniform_real_distribution<double>(0, 1)(*g); };
}

// The values an addition-form problem maker puts in each cell, over its levels.
std::map<int, std::set<QString>> cellValues(add::CellProblem (*make)(int, const add::Random&)) {
    std::map<int, std::set<QString>> out;
    const add::Random r = seeded();
    for (int level = 1; level <= 3; ++level)
        for (int i = 0; i < 3000; ++i) {
            const add::CellProblem p = make(level, r);
            for (int c = 1; c <= add::CellSlots; ++c)
                if (!p.HiddenCell[std::size_t(c)]) out[c].insert(QString::number(p.CellAnswer[std::size_t(c)]));
        }
    return out;
}

// The longest texts a pupil can type into a cell taking `limit` of the characters `keys`: each key
// repeated, and the key whose ink reaches furthest left first with the one reaching furthest right
// last. `tail` is what the form adds itself (the decimal drill's point on Space).
QStringList typed(const QLabel* l, const QString& keys, int limit, const QString& tail = QString()) {
    const QFontMetricsF fm(l->font());
    QChar left = keys[0], right = keys[0];
    for (QChar c : keys) {
        if (fm.boundingRect(c).left() < fm.boundingRect(left).left()) left = c;
        if (fm.boundingRect(c).right() - fm.horizontalAdvance(c) >
            fm.boundingRect(right).right() - fm.horizontalAdvance(right))
            right = c;
    }
    QStringList out;
    for (QChar c : keys) out << QString(limit, c) + tail;
    out << left + QString(limit - 2, u'8') + right + tail;
    return out;
}

QString digitKeys() { return QStringLiteral("0123456789"); }
// The addition form's cells and the decimal drill take the codes 42..57; the addition form not "+".
QString signKeys(bool plus) { return QStringLiteral("*,-./") + (plus ? QStringLiteral("+") : QString()) + digitKeys(); }

struct Cell {
    QString label;
    QStringList values;
};

// Where a label's text may leave ink: around the cell by its height.
QRect around(QWidget* form, const QLabel* l) {
    const QRect cell(l->mapTo(form, QPoint()), l->size());
    return cell.adjusted(-cell.height(), -cell.height() / 2, cell.height(), cell.height() / 2) & form->rect();
}

// The ink `text` leaves in label `l` within `area`: the form drawn there with and without it.
QRect inkOf(QWidget* form, QLabel* l, const QString& text, const QRect& area) {
    const QString before = l->text();
    l->setText(QString());
    const QImage blank = form->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    l->setText(text);
    const QImage drawn = form->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
    l->setText(before);
    QRect ink;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = blank.pixel(x, y), b = drawn.pixel(x, y);
            const int diff = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                       std::abs(qBlue(a) - qBlue(b))});
            if (diff > 40) ink |= QRect(area.x() + x, area.y() + y, 1, 1);
        }
    return ink;
}

// The same ink with room all round the cell: what the text shows when nothing cuts it.
QRect inkOfRoomy(QWidget* form, QLabel* l, const QString& text) {
    const QRect area = around(form, l);
    const QRect g = l->geometry();
    l->setGeometry(g.adjusted(-g.height(), -g.height() / 2, g.height(), g.height() / 2));
    const QRect ink = inkOf(form, l, text, area);
    l->setGeometry(g);
    return ink;
}

// Cut off: the ink with room is larger. A pixel either way is the anti-aliasing of another position.
bool cutOff(const QRect& ink, const QRect& roomy) {
    return roomy.width() > ink.width() + 1 || roomy.height() > ink.height() + 1;
}

// Checks every value of every cell on the form as it stands, at the screen sizes a school has.
void expectWholeInk(QWidget* form, const std::vector<Cell>& cells) {
    for (const QSize size : {QSize(800, 600), QSize(1024, 768), QSize(1920, 1080)}) {
        form->resize(size);
        for (const Cell& c : cells) {
            auto* l = form->findChild<QLabel*>(c.label);
            ASSERT_NE(l, nullptr) << c.label.toStdString();
            ASSERT_TRUE(l->isVisibleTo(form)) << c.label.toStdString();
            ASSERT_FALSE(c.values.isEmpty()) << c.label.toStdString();
            const QRect cell(l->mapTo(form, QPoint()), l->size());
            // Inside the frame, when the cell has one.
            const QRect inside(l->mapTo(form, l->contentsRect().topLeft()), l->contentsRect().size());
            std::vector<std::pair<QString, QRect>> beside;
            for (QObject* o : l->parentWidget()->children()) {
                auto* w = qobject_cast<QWidget*>(o);
                // The strike lines cross the numbers on purpose.
                if (!w || w == l || !w->isVisibleTo(form) || w->objectName().startsWith(QStringLiteral("Line1(")))
                    continue;
                // An empty label without frame or background draws nothing to run into.
                auto* other = qobject_cast<QLabel*>(w);
                if (other && other->text().isEmpty() && other->frameWidth() == 0 && !other->autoFillBackground())
                    continue;
                beside.emplace_back(w->objectName(), QRect(w->mapTo(form, QPoint()), w->size()));
            }
            // What each value does wrong, as a short line: the failures of a cell read as one list.
            QStringList faults;
            for (const QString& v : c.values) {
                const QRect ink = inkOf(form, l, v, around(form, l));
                auto fault = [&](const QString& what) {
                    faults << QStringLiteral("\"%1\" %2 (ink %3,%4 %5x%6 in cell %7,%8 %9x%10)")
                                  .arg(v, what)
                                  .arg(ink.x())
                                  .arg(ink.y())
                                  .arg(ink.width())
                                  .arg(ink.height())
                                  .arg(cell.x())
                                  .arg(cell.y())
                                  .arg(cell.width())
                                  .arg(cell.height());
                };
                if (ink.isEmpty()) fault(QStringLiteral("shows nothing"));
                else if (!cell.adjusted(1, 1, -1, -1).contains(ink) && cutOff(ink, inkOfRoomy(form, l, v)))
                    fault(QStringLiteral("is cut off"));
                else if (!inside.contains(ink)) fault(QStringLiteral("stands outside the cell"));
                for (const auto& [name, r] : beside)
                    if (r.intersects(ink)) fault(QStringLiteral("runs into ") + name);
            }
            EXPECT_TRUE(faults.isEmpty()) << size.width() << "x" << size.height() << " " << c.label.toStdString()
                                          << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
        }
    }
}

struct DrillCase {
    const char* title;
    void (*install)();
    void (*levels)();
    int level;
    QString wrongAnswer;   // keys that answer wrong, so that the corrections are shown too
    std::function<std::vector<Cell>(QWidget* form)> cells;
};

std::vector<Cell> vuCells(QWidget* f) {
    std::set<QString> d, n, rd, rn;
    for (int den = 4; den <= 49; ++den)
        for (int num = 2; num <= den - 2; ++num) {
            const reduce::Problem p = reduce::problemOf(den, num);
            if (p.gcd <= 1) continue;
            d.insert(QString::number(p.denominator));
            n.insert(QString::number(p.numerator));
            rd.insert(QString::number(p.reducedDenominator));
            rn.insert(QString::number(p.reducedNumerator));
        }
    std::vector<Cell> out{{QStringLiteral("qLabel1"), widest(d)}, {QStringLiteral("qLabel2"), widest(n)},
                          {QStringLiteral("Label4"), widest(d)},  {QStringLiteral("Label5"), widest(n)},
                          {QStringLiteral("lblBunsuuIn(19)"), widest(rd)},
                          {QStringLiteral("lblBunsuuIn(20)"), widest(rn)}};
    // The stair of boxes as it stands at the third step: every box shown. A box takes any number of
    // characters: three, as many as it shows at its own size, and more.
    for (int k = 1; k <= 6; ++k) {
        auto* box = f->findChild<QLabel*>(QStringLiteral("lblBunsuuIn(%1)").arg(k));
        box->show();
        QStringList values;
        for (int n : {3, 4, 12}) values += typed(box, QStringLiteral("/") + digitKeys(), n);
        out.push_back({box->objectName(), values});
    }
    return out;
}

std::vector<Cell> addFormCells(QWidget* f, add::CellProblem (*make)(int, const add::Random&), int firstHidden) {
    std::vector<Cell> out;
    const auto values = cellValues(make);
    for (int c = 1; c < firstHidden; ++c) {
        const QString name = QStringLiteral("InputLabel2(%1)").arg(c);
        if (c <= 4) {
            out.push_back({name, widest(values.at(c))});
            continue;
        }
        out.push_back({name, typed(f->findChild<QLabel*>(name), signKeys(false), add::CellCharLimit)});
        out.push_back({QStringLiteral("HyoujiLabel(%1)").arg(c), widest(values.at(c))});
    }
    return out;
}

std::vector<Cell> mixedCells(QWidget* f, int direction) {
    std::set<QString> whole, d, n, rest;
    for (int d0 = 2; d0 <= 10; ++d0)
        for (int w0 = 1; w0 <= 9; ++w0)
            for (int e = 2; e <= 10; ++e) {
                const mixed::Fraction x = mixed::reduceDraw(d0, w0, e);
                if (x.n % x.d == 0) continue;
                whole.insert(QString::number(x.whole()));
                d.insert(QString::number(x.d));
                n.insert(QString::number(x.n));
                rest.insert(QString::number(x.rest()));
            }
    auto field = [&](int i) {
        const QString name = QStringLiteral("Label1(%1)").arg(i);
        return Cell{name, typed(f->findChild<QLabel*>(name), digitKeys(), 2)};
    };
    const bool toMixed = direction == mixed::ToMixed;
    std::vector<Cell> out{{QStringLiteral("Label1(2)"), widest(d)},
                          {QStringLiteral("Label1(3)"), widest(toMixed ? n : rest)},
                          {QStringLiteral("Label1(9)"), widest(d)},
                          {QStringLiteral("Label1(10)"), widest(toMixed ? rest : n)},
                          field(5),
                          field(6)};
    if (toMixed) {
        out.push_back(field(4));
        out.push_back({QStringLiteral("Label1(8)"), widest(whole)});
    } else {
        out.push_back({QStringLiteral("Label1(1)"), widest(whole)});
    }
    return out;
}

std::vector<Cell> decimalCells(QWidget* f) {
    std::set<QString> num, den, value;
    for (int t = 1; t <= 4; ++t)
        for (int k = 1; k <= decimal::entryCount(t); ++k) {
            const decimal::Problem p = decimal::entryAt(t, k);
            num.insert(p.numerator);
            den.insert(p.denominator);
            value.insert(decimal::decimalText(p.CorrectAnswer));
        }
    auto* in = f->findChild<QLabel*>(QStringLiteral("inputLabel"));
    // Five typed characters, and the point a Space puts behind them.
    QStringList typedValues = typed(in, signKeys(true), 5);
    typedValues += typed(in, signKeys(true).remove(u'.'), 5, QStringLiteral("."));
    return {{QStringLiteral("qLabel1"), widest(num)},
            {QStringLiteral("qlabel2"), widest(den)},
            {QStringLiteral("inputLabel"), typedValues},
            {QStringLiteral("seitouLabel"), widest(value)}};
}

TEST(CellInk, EveryDrillDrawsItsWidestNumbersWholeInTheirCells) {
    const DrillCase cases[] = {
        {"vu", &programs::vu::install, &programs::vu::SetupLevelsAndShowBoard, 3, QStringLiteral("1 "), vuCells},
        {"FracAdd1", &programs::FracAdd1::install, &programs::FracAdd1::SetupLevelsAndShowBoard, 2,
         QStringLiteral("     "), [](QWidget* f) { return addFormCells(f, &add::makeAdditionProblem, 10); }},
        {"FracSub1", &programs::FracSub1::install, &programs::FracSub1::SetupLevelsAndShowBoard, 1,
         QStringLiteral("  "), [](QWidget* f) { return addFormCells(f, &sub::makeSubtractionProblem, 7); }},
        {"FracSub1", &programs::FracSub1::install, &programs::FracSub1::SetupLevelsAndShowBoard, 2,
         QStringLiteral("  "),
         [](QWidget*) { return std::vector<Cell>{{QStringLiteral("Label4"), {QStringLiteral("1")}}}; }},
        {"FracMixed", &programs::FracMixed::install, &programs::FracMixed::SetupLevelsAndShowBoard, 1,
         QStringLiteral("   "), [](QWidget* f) { return mixedCells(f, mixed::ToMixed); }},
        {"FracMixed", &programs::FracMixed::install, &programs::FracMixed::SetupLevelsAndShowBoard, 2,
         QStringLiteral("  "), [](QWidget* f) { return mixedCells(f, mixed::ToImproper); }},
        {"FracDecimal", &programs::FracDecimal::install, &programs::FracDecimal::SetupLevelsAndShowBoard, 1,
         QStringLiteral("  "), decimalCells},
    };
    for (const DrillCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 level %2").arg(QString::fromUtf8(c.title)).arg(c.level).toStdString());
        tsupport::Program prog(QString::fromUtf8(c.title), c.install, c.levels);
        prog.startRun(c.level);
        QWidget* f = plat::loadedForm(QStringLiteral("MainFrm"));
        ASSERT_NE(f, nullptr);
        for (QChar k : c.wrongAnswer) QTest::keyClicks(f, QString(k));
        expectWholeInk(f, c.cells(f));
        plat::unloadForm(QStringLiteral("MainFrm"));
    }
}

}  // namespace
