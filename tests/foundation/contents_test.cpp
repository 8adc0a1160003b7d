// Content units: the indexes listed on the sub-menu and the levels each kind of unit sets up.
#include "framework/foundation/contents.h"
#include "framework/foundation/startup.h"
#include "framework/foundation/state.h"
#include "tests/support/install.h"

#include <QDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

using fw::S;

// Each test runs a fresh program variant named "vu" on a standard installation. Point and chart
// files go in the authoring folder common + "vu作成/data/", which SetUp creates.
struct Contents : ::testing::Test {
    tsupport::TestEnv env;
    tsupport::Installation inst{QStringLiteral("vu")};
    QString authoring;

    void SetUp() override {
        // Replacing the variant drops the ContentMode and other settings of earlier tests.
        fw::program() = fw::ProgramVariant{};
        fw::program().name = QStringLiteral("vu");
        inst.writeStandardSetup();
        authoring = inst.common + QStringLiteral("vu作成/data/");
        QDir().mkpath(authoring);
    }
    void start(int kind) {
        // The kind used here: 1 text units, 2 point units, 3 relation charts, 4 marked units.
        fw::program().ContentMode = kind;
        fw::LoadStartupData();
    }
    void writeData(const QString& name, const QStringList& lines) {
        tsupport::Installation::writeText(inst.data + name, lines);
    }
    void writeAuthoring(const QString& name, const QStringList& lines) {
        tsupport::Installation::writeText(authoring + name, lines);
    }
    // A unit index of kinds 1 and 4 with the given unit names.
    void writeUnitIndex(const QStringList& units) {
        // The quoted title comes first, then one line per unit; each line has ten comma-separated
        // fields.
        QStringList lines{QStringLiteral("\"国語の書き取り\",,,,,,,,,")};
        for (const QString& u : units) lines << u + QStringLiteral(",,,,,,,,,");
        writeData(QStringLiteral("目次.txt"), lines);
    }
    // Lines of a point file (7 items) or chart file (20 items), the header first.
    static QStringList fileLines(int items, const QList<QStringList>& rows) {
        QStringList lines;
        for (QStringList r : rows) {
            while (r.size() < items) r << QStringLiteral("0");
            lines << r.join(u',');
        }
        return lines;
    }
    static QList<QStringList> repeat(int n, const QStringList& row) {
        QList<QStringList> rows;
        for (int i = 0; i < n; ++i) rows << row;
        return rows;
    }
    struct Level {
        QString name;
        int pass, passLine;
    };
    void expectLevels(const std::vector<Level>& levels, bool unitNames) {
        const auto& st = S();
        ASSERT_EQ(st.identity.LevelCount, int(levels.size()));
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const int l = int(i) + 1;
            // Text units name their levels in UnitLevelNames, while the other kinds use
            // identity.LevelNames.
            const QString& name = unitNames ? st.content.UnitLevelNames[l] : st.identity.LevelNames[l];
            EXPECT_EQ(name, levels[i].name) << "level " << l;
            EXPECT_EQ(st.criteria.PassTime[l], levels[i].pass) << "level " << l;
            EXPECT_EQ(st.criteria.PassLineTime[l], levels[i].passLine) << "level " << l;
        }
    }
};

TEST_F(Contents, UnitIndexListsTheUnitsUnderItsTitle) {
    start(1);
    writeUnitIndex({QStringLiteral("漢字"), QStringLiteral("\"熟語\""), QStringLiteral("送り仮名")});
    ASSERT_TRUE(fw::LoadUnitIndex());
    const auto& c = S().content;
    EXPECT_EQ(S().identity.ProgramTitle, QStringLiteral("国語の書き取り"));
    ASSERT_EQ(c.ContentCount, 3);
    EXPECT_EQ(c.ContentTitles[2], QStringLiteral("熟語"));
    EXPECT_EQ(c.UnitFileNames[3], QStringLiteral("送り仮名"));
}

TEST_F(Contents, TextUnitsDivideIntoSectionsOfTwoLevels) {
    struct Case {
        const char* what;
        QStringList lines;
        QStringList sections;
        std::vector<Level> levels;
    };
    // Lengths sit around the criteria bounds. A 251-character section gets 100/500, sections of
    // 199 and 100 characters get 50/250, and shorter ones get 0. Each section gives a practice
    // level "練" at 1000/5000 followed by its own level.
    const QString x199(199, u'x'), y99(99, u'y'), a250(250, u'あ');
    const QString stars = QStringLiteral("**********"), pluses = QStringLiteral("++++++++++");
    const std::vector<Case> cases{
        {"no marker: one section", {a250}, {u'*' + a250},
         {{"漢字練", 1000, 5000}, {"漢字", 100, 500}}},
        {"one marker, targets by length", {x199, stars, y99}, {x199, u'*' + y99},
         {{"漢字 1練", 1000, 5000}, {"漢字 1", 50, 250}, {"漢字 2練", 1000, 5000}, {"漢字 2", 50, 250}}},
        // Digits turn full-width, the level marker goes; sections shorter than 100 get 0.
        {"two markers", {"12", stars, "ab", pluses, "cd", stars, "E"},
         {QStringLiteral("１２"), QStringLiteral("*ab**cd"), QStringLiteral("*E")},
         {{"漢字 1練", 1000, 5000}, {"漢字 1", 0, 0}, {"漢字 2練", 1000, 5000}, {"漢字 2", 0, 0},
          {"漢字 3練", 1000, 5000}, {"漢字 3", 0, 0}}},
        // A marker at the very start leaves an empty first section rather than failing.
        {"marker first", {stars, "ab"}, {QString(), QStringLiteral("*ab")},
         {{"漢字 1練", 1000, 5000}, {"漢字 1", 0, 0}, {"漢字 2練", 1000, 5000}, {"漢字 2", 0, 0}}},
    };
    start(1);
    writeUnitIndex({QStringLiteral("漢字")});
    ASSERT_TRUE(fw::LoadUnitIndex());
    // Selects unit 1, 漢字, whose text file is read.
    S().settings.ContentNo = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // State is not reset between cases, so each load must set LevelCount afresh; expectLevels
        // asserts it.
        writeData(QStringLiteral("漢字.txt"), c.lines);
        ASSERT_TRUE(fw::LoadUnitText());
        for (int s = 0; s < c.sections.size(); ++s) EXPECT_EQ(S().content.UnitTexts[s + 1], c.sections[s]);
        expectLevels(c.levels, true);
    }
}

TEST_F(Contents, MarkedUnitsDropReadingsAndKeepTheirCriteria) {
    start(4);
    writeUnitIndex({QStringLiteral("古文"), QStringLiteral("漢文")});
    ASSERT_TRUE(fw::LoadUnitIndex());
    // Unit 2 is 漢文, so its criteria file ends in 2 and its text is 漢文.txt.
    S().settings.ContentNo = 2;
    writeData(QStringLiteral("タイム回数データ2.txt"),
              {QStringLiteral("目標Time,最低Time,,,,,,,,,,"), QStringLiteral("40,80,0,0,1,0,0,7,0,0,0,0"),
               QStringLiteral("45,90,0,0,1,0,0,7,0,0,0,0")});
    // Criteria are read once; the checks after each load show that loading text leaves them as
    // they were.
    ASSERT_TRUE(fw::ReadUnitCriteria());

    struct Case {
        const char* what;
        QStringList lines;
        QStringList texts;
    };
    const std::vector<Case> cases{
        {"readings removed before dividing",
         {QStringLiteral("あ《よみ》い《x》《y》う"), QStringLiteral("++++++++++"), QStringLiteral("え**********お")},
         {QStringLiteral("あいう"), QStringLiteral("えお")}},
        {"no marker: one level", {QStringLiteral("かき"), QStringLiteral("くけ")}, {QStringLiteral("かきくけ")}},
        // A "《" that nothing closes stays with the rest of the text.
        {"unclosed reading", {QStringLiteral("さ《し》す《せ")}, {QStringLiteral("さす《せ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeData(QStringLiteral("漢文.txt"), c.lines);
        ASSERT_TRUE(fw::LoadMarkedUnitText());
        // One level per section, each named after the unit.
        ASSERT_EQ(S().identity.LevelCount, c.texts.size());
        for (int m = 1; m <= c.texts.size(); ++m) {
            EXPECT_EQ(S().content.UnitTexts[m], c.texts[m - 1]);
            EXPECT_EQ(S().content.UnitLevelNames[m], QStringLiteral("漢文"));
        }
        EXPECT_EQ(S().criteria.PassTime[1], 40);
        EXPECT_EQ(S().criteria.PassLineTime[2], 90);
    }
}

TEST_F(Contents, PointUnitsGiveOneLevelPerFile) {
    start(2);
    const QStringList header{QStringLiteral("見出し１"), QStringLiteral("見出し２"), QStringLiteral("x")};
    QList<QStringList> twelve{header};
    twelve += repeat(12, {"a", "b", "問題"});
    // These two rows are not counted, so the first file has 12 items and gets 100/150; the second
    // has 7 and gets 70/105.
    twelve += {{"a", "b", "＊見出し"}, {"a", "b", "＋"}};   // not items
    QList<QStringList> seven{header};
    seven += repeat(7, {"a", "b", "問題"});
    writeAuthoring(QStringLiteral("12345-0001たし算.txt"), fileLines(7, twelve));
    writeAuthoring(QStringLiteral("12345-0002ひき算.txt"), fileLines(7, seven));
    writeAuthoring(QStringLiteral("ポイント目次.txt"),
                   {QStringLiteral("ポイント集"), QStringLiteral("分数,12345-0001たし算.txt,12345-0002ひき算.txt,＊＊＊＊＊"),
                    QStringLiteral("小数,＊＊＊＊＊")});
    ASSERT_TRUE(fw::LoadPointUnitIndex());
    const auto& st = S();
    EXPECT_EQ(st.identity.ProgramTitle, QStringLiteral("ポイント集"));
    ASSERT_EQ(st.content.ContentCount, 2);
    EXPECT_EQ(st.content.ContentTitles[1], QStringLiteral("分数"));
    EXPECT_EQ(st.content.ContentTitles[2], QStringLiteral("小数"));
    // Taken from the first header field of the first listed file.
    EXPECT_EQ(st.content.UnitLevelNames[1], QStringLiteral("見出し１"));

    S().settings.ContentNo = 1;
    fw::SetupPointUnitLevels();
    // Level names are the file names without the "12345-000N" prefix and ".txt".
    expectLevels({{"たし算", 100, 150}, {"ひき算", 70, 105}}, false);
    // BestHolder keeps the full file name for each level.
    EXPECT_EQ(st.board.BestHolder[2], QStringLiteral("12345-0002ひき算.txt"));

    // A content without files has no level.
    S().settings.ContentNo = 2;
    fw::SetupPointUnitLevels();
    // "＊＊＊＊＊" ends a content's file list, and content 2 lists no file.
    EXPECT_EQ(st.identity.LevelCount, 0);
}

TEST_F(Contents, RelationChartsGiveTwoLevelsPerChart) {
    start(3);
    QList<QStringList> big{{"見出し"}};
    big += repeat(20, {"1", "Box", "0", "0", "0", "0", "255", "0", "0", "語"});
    big += {{"1", "Line1", "0", "0", "0", "0", "255", "0", "0", "語"},
            {"1", "Box", "0", "0", "0", "0", "12648384", "0", "0", "語"},
            {"1", "Box", "0", "0", "0", "0", "255", "0", "0", "語*"},
            {"1", "Box", "0", "0", "0", "0", "255", "0", "0", "＊語"}};
    QList<QStringList> small{{"見出し"}};
    small += repeat(4, {"1", "Box", "0", "0", "0", "0", "255", "0", "0", "語"});
    // This file name is expected to give the level name 三角形 and ChartMarkValues[1] of 2.
    writeAuthoring(QStringLiteral("12345-0003三角形Ａ2＊.txt"), fileLines(20, big));
    writeAuthoring(QStringLiteral("12345-0004四角形.txt"), fileLines(20, small));
    writeAuthoring(QStringLiteral("関連図目次.txt"),
                   {QStringLiteral("関連図"), QStringLiteral("図形"), QStringLiteral("12345-0003三角形Ａ2＊.txt"),
                    QStringLiteral("12345-0004四角形.txt"), QStringLiteral("＊＊＊＊＊")});
    ASSERT_TRUE(fw::LoadRelationChartIndex());
    EXPECT_EQ(S().content.ContentTitles[1], QStringLiteral("図形"));
    S().settings.ContentNo = 1;
    fw::SetupRelationChartLevels();
    // Each chart gives two levels with the same name and criteria, so the second chart starts at
    // level 3, matching BestHolder[3].
    expectLevels({{"三角形", 200, 1000}, {"三角形", 200, 1000}, {"四角形", 40, 300}, {"四角形", 40, 300}}, false);
    EXPECT_EQ(S().content.ChartMarkValues[1], 2);
    EXPECT_EQ(S().board.BestHolder[3], QStringLiteral("12345-0004四角形.txt"));
}

TEST_F(Contents, AFileThatIsMissingIsNamed) {
    struct Case {
        const char* what;
        int kind;
        // Each loader returns false and fills the QString with the path it could not read.
        bool (*load)(QString*);
        QString file;
    };
    const std::vector<Case> cases{
        {"unit index", 1, &fw::LoadUnitIndex, QStringLiteral("目次.txt")},
        {"point index", 2, &fw::LoadPointUnitIndex, QStringLiteral("ポイント目次.txt")},
        {"chart listed in the index", 3, &fw::LoadRelationChartIndex, QStringLiteral("12345-0009欠け.txt")},
        {"unit text", 1, &fw::LoadUnitText, QStringLiteral("漢字.txt")},
        {"unit criteria", 4, &fw::ReadUnitCriteria, QStringLiteral("タイム回数データ1.txt")},
    };
    // The index exists but names a chart that was never written, so that case fails on the chart
    // file.
    writeAuthoring(QStringLiteral("関連図目次.txt"), {QStringLiteral("関連図,図形,12345-0009欠け.txt,＊＊＊＊＊")});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset keeps one case's loaded state from feeding the next.
        fw::resetState();
        start(c.kind);
        S().settings.ContentNo = 1;
        // Set by hand because no unit index is loaded here; the unit text case then looks for
        // 漢字.txt.
        S().content.UnitFileNames[1] = QStringLiteral("漢字");
        QString unreadable;
        EXPECT_FALSE(c.load(&unreadable));
        // Only the part after the last '/' is checked, not the folder.
        EXPECT_TRUE(unreadable.endsWith(u'/' + c.file)) << unreadable.toStdString();
    }
}

}  // namespace
