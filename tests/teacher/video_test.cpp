// The explanation video: the file it loads, the ten bookmarks, and a missing file.
#include "framework/foundation/state.h"
#include "framework/teacher/FrmVideo.h"
#include "framework/teacher/worksheet_forms.h"
#include "platform/screens.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A player that only keeps its file name and position.
class FakePlayer : public teacher::VideoPlayer {
public:
    explicit FakePlayer(QWidget* parent) : w_(new QWidget(parent)) {}
    QWidget* widget() override { return w_; }
    void setFileName(const QString& p) override { name = p; }
    QString fileName() const override { return name; }
    double currentPosition() const override { return position; }
    void setCurrentPosition(double s) override { position = s; }
    void stop() override { stopped = true; }
    QString name;
    double position = 0;
    bool stopped = false;
private:
    QWidget* w_;
};

class Video : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    tsupport::Installation inst;
    FakePlayer* player = nullptr;

    Video() {
        fw::S().folders.DataFolder = inst.data;
        teacher::registerVideoForm();
    }
    ~Video() override { teacher::setVideoPlayerFactory({}); }

    teacher::FrmVideo* openWithFake(const QString& item) {
        teacher::setVideoPlayerFactory([this](QWidget* parent) {
            player = new FakePlayer(parent);
            return player;
        });
        fw::S().board.VideoItem = item;
        return dynamic_cast<teacher::FrmVideo*>(plat::showForm(QStringLiteral("FrmVideo")));
    }
};

TEST_F(Video, LoadsTheLevelsVideoFromTheDataFolderAndNumbersTheBookmarks) {
    auto* v = openWithFake(QStringLiteral("説明1.mp4"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(player->name, inst.data + QStringLiteral("説明1.mp4"));
    EXPECT_EQ(v->windowTitle(), "TM42");
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(v->Label2[i]->text(), QString::number(i + 1));
        EXPECT_TRUE(v->Command3[i]->isVisible());
        EXPECT_FALSE(v->Command4[i]->isVisible());
    }
    QTest::mouseClick(v->Command1, Qt::LeftButton);
    plat::doEvents();
    EXPECT_EQ(plat::loadedForm(QStringLiteral("FrmVideo")), nullptr);
}

TEST_F(Video, AnEmptyItemNamesTheDataFolderItself) {
    openWithFake(QString());
    EXPECT_EQ(player->name, inst.data);
}

TEST_F(Video, BookmarksReturnToTheirPositionUntilSetAgain) {
    auto* v = openWithFake(QStringLiteral("a.mp4"));
    player->position = 12.5;
    QTest::mouseClick(v->Command3[3], Qt::LeftButton);
    EXPECT_FALSE(v->Command3[3]->isVisible());
    EXPECT_TRUE(v->Command4[3]->isVisible());
    for (double elsewhere : {40.0, 3.0}) {
        player->position = elsewhere;
        QTest::mouseClick(v->Command4[3], Qt::LeftButton);
        EXPECT_DOUBLE_EQ(player->position, 12.5);
    }
    // A right click offers "セット" again; the old position stays until it is used.
    QTest::mouseClick(v->Command4[3], Qt::RightButton);
    EXPECT_TRUE(v->Command3[3]->isVisible());
    EXPECT_FALSE(v->Command4[3]->isVisible());
    EXPECT_DOUBLE_EQ(*v->VideoBookmarks[3], 12.5);
    player->position = 70;
    QTest::mouseClick(v->Command3[3], Qt::LeftButton);
    player->position = 0;
    QTest::mouseClick(v->Command4[3], Qt::LeftButton);
    EXPECT_DOUBLE_EQ(player->position, 70);
    EXPECT_FALSE(v->VideoBookmarks[4].has_value());

    QTest::mouseClick(v->Command1, Qt::LeftButton);
    EXPECT_TRUE(player->stopped);
}

TEST_F(Video, TheEmbeddedPlayerShowsAMissingFileWithoutFailing) {
    tsupport::Installation::writeBytes(inst.data + QStringLiteral("壊れ.mp4"), QByteArray("not a video at all"));
    for (const QString& item : {QStringLiteral("ない.mp4"), QString(), QStringLiteral("壊れ.mp4")}) {
        fw::S().board.VideoItem = item;
        auto* v = dynamic_cast<teacher::FrmVideo*>(plat::showForm(QStringLiteral("FrmVideo")));
        ASSERT_NE(v, nullptr);
        plat::doEvents();
        EXPECT_EQ(v->VideoMediaPlayer->fileName(), inst.data + item);
        QTest::mouseClick(v->Command3[0], Qt::LeftButton);
        QTest::mouseClick(v->Command4[0], Qt::LeftButton);
        bool told = false;
        for (QLabel* l : v->VideoMediaPlayer->widget()->findChildren<QLabel*>()) told = told || l->isVisible();
        if (item != QStringLiteral("壊れ.mp4")) {
            EXPECT_TRUE(told || qobject_cast<QLabel*>(v->VideoMediaPlayer->widget()));
        }
        plat::unloadForm(QStringLiteral("FrmVideo"));
        plat::doEvents();
    }
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

}  // namespace
