// The explanation video: the file it loads, the ten bookmarks, and a missing file.
#include "framework/foundation/state.h"
#include "framework/teacher/FrmVideo.h"
#include "framework/teacher/worksheet_forms.h"
#include "platform/screens.h"
#include "tests/support/install.h"
#include "tests/support/platform_print.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

#ifdef HAVE_QT_MULTIMEDIA
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#endif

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

// A small Motion-JPEG AVI: `frames` frames at `fps`, no sound; frame k is filled with colourAt(k).
QByteArray motionJpegAvi(int frames, int fps, const std::function<QColor(int)>& colourAt) {
    // Every frame is the same 64 x 48 size, so the width and height written once into the main and
    // stream headers hold for all frames.
    const int w = 64, h = 48;
    QList<QByteArray> jpegs;
    for (int k = 0; k < frames; ++k) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(colourAt(k));
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        // Each buffer ends up holding one whole JPEG picture, which is later written unchanged as
        // the body of one 00dc chunk.
        img.save(&buf, "JPEG", 90);
        jpegs << buf.data();
    }
    QByteArray out;
    QDataStream d(&out, QIODevice::WriteOnly);
    // RIFF numbers are little-endian, and QDataStream writes big-endian unless told otherwise.
    d.setByteOrder(QDataStream::LittleEndian);
    auto fourcc = [&](const char* c) { d.writeRawData(c, 4); };
    auto u32 = [&](quint32 v) { d << v; };
    auto u16 = [&](quint16 v) { d << v; };
    // Overwrites a 32-bit size already written as a placeholder, low byte first, for a chunk whose
    // length is known only once its contents are out; for example, v = 0x0102 writes 02 01 00 00.
    auto patch = [&](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    // The largest JPEG becomes the suggested buffer size in both the main and the stream header.
    qsizetype maxFrame = 0;
    for (const QByteArray& j : jpegs) maxFrame = std::max(maxFrame, j.size());

    fourcc("RIFF");
    // riffSize holds the offset of the size field, not a size; the zero written next is replaced
    // at the end, once the file is complete.
    const qsizetype riffSize = out.size();
    u32(0);
    fourcc("AVI ");
    fourcc("LIST");
    const qsizetype hdrlSize = out.size();
    u32(0);
    fourcc("hdrl");
    fourcc("avih");
    u32(56);
    // Main header, 14 fields making the 56 bytes: microseconds per frame (fps 5 gives 200000), two
    // zeros, flags, the frame count, no initial frames, one stream, then the buffer size, width,
    // height and four reserved zeros.
    u32(1000000 / fps); u32(0); u32(0); u32(0x10); u32(quint32(frames)); u32(0); u32(1);
    u32(quint32(maxFrame)); u32(w); u32(h); u32(0); u32(0); u32(0); u32(0);
    fourcc("LIST");
    // The strl list has a fixed length and needs no patch: 4 for its own type, 8 + 56 for the strh
    // chunk and 8 + 40 for strf, 116 bytes in all.
    u32(4 + 8 + 56 + 8 + 40);
    fourcc("strl");
    fourcc("strh");
    u32(56);
    // Stream header, again 56 bytes: video type, MJPG handler, then scale 1 and rate fps, so that
    // rate / scale is the frame rate; its length is the frame count.
    fourcc("vids"); fourcc("MJPG"); u32(0); u16(0); u16(0); u32(0); u32(1); u32(quint32(fps)); u32(0);
    u32(quint32(frames)); u32(quint32(maxFrame)); u32(0xFFFFFFFF); u32(0); u16(0); u16(0); u16(w); u16(h);
    fourcc("strf");
    u32(40);
    // Bitmap header for the stream: 1 plane of 24 bits, MJPG compression, and an image size of w *
    // h * 3, which is 9216 for 64 x 48.
    u32(40); u32(w); u32(h); u16(1); u16(24); fourcc("MJPG"); u32(w * h * 3); u32(0); u32(0); u32(0); u32(0);
    // The hdrl size counts everything after its own size field, which is why 4 more are subtracted
    // beyond the field's offset.
    patch(hdrlSize, quint32(out.size() - hdrlSize - 4));
    fourcc("LIST");
    const qsizetype moviSize = out.size();
    u32(0);
    // idx1 offsets are measured from the movi fourcc, so the first frame's chunk header sits at
    // offset 4.
    const qsizetype moviStart = out.size();
    fourcc("movi");
    QList<QPair<quint32, quint32>> index;
    for (const QByteArray& j : jpegs) {
        // Each index entry keeps the chunk header's offset and the JPEG's length without any pad
        // byte.
        index << qMakePair(quint32(out.size() - moviStart), quint32(j.size()));
        fourcc("00dc");
        u32(quint32(j.size()));
        d.writeRawData(j.constData(), int(j.size()));
        // RIFF chunks start on even offsets: an odd-sized JPEG gets one pad byte that its chunk
        // size does not count.
        if (j.size() % 2) d << quint8(0);
    }
    patch(moviSize, quint32(out.size() - moviSize - 4));
    fourcc("idx1");
    // Each index entry is 16 bytes (id, flags, offset, size), so 15 frames give 240.
    u32(quint32(16 * index.size()));
    for (const auto& [offset, size] : index) {
        fourcc("00dc");
        // Marks every frame as a key frame, which holds for Motion-JPEG, since each picture stands
        // alone.
        u32(0x10);
        u32(offset);
        u32(size);
    }
    // The RIFF size excludes the 8 bytes of the "RIFF" tag and of the size field itself.
    patch(riffSize, quint32(out.size() - 8));
    return out;
}

// Each test gets its own environment and installation; the form builds the video's path from the
// data folder set here.
class Video : public ::testing::Test {
protected:
    tsupport::TestEnv env;
    tsupport::Installation inst;
    FakePlayer* player = nullptr;

    Video() {
        fw::S().folders.DataFolder = inst.data;
        // The form has to be registered before plat::showForm can create it by name.
        teacher::registerVideoForm();
    }
    // Empties the factory so that no later form calls a lambda that captures this fixture after
    // the fixture is gone.
    ~Video() override { teacher::setVideoPlayerFactory({}); }

    // The factory and the item must both be set before showForm, because the form reads them while
    // it is being built; player then points at the fake that this form received.
    teacher::FrmVideo* openWithFake(const QString& item) {
        teacher::setVideoPlayerFactory([this](QWidget* parent) {
            player = new FakePlayer(parent);
            return player;
        });
        fw::S().board.VideoItem = item;
        // dynamic_cast yields nullptr if the form shown is not a FrmVideo, which the tests assert
        // against.
        return dynamic_cast<teacher::FrmVideo*>(plat::showForm(QStringLiteral("FrmVideo")));
    }
};

TEST_F(Video, LoadsTheLevelsVideoFromTheDataFolderAndNumbersTheBookmarks) {
    auto* v = openWithFake(QStringLiteral("説明1.mp4"));
    ASSERT_NE(v, nullptr);
    // The path is the data folder and the item joined directly, with nothing in between.
    EXPECT_EQ(player->name, inst.data + QStringLiteral("説明1.mp4"));
    EXPECT_EQ(v->windowTitle(), "TM42");
    // Ten bookmark slots, each starting with its set button (Command3) shown and its jump button
    // (Command4) hidden.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(v->Label2[i]->text(), QString::number(i + 1));
        EXPECT_TRUE(v->Command3[i]->isVisible());
        EXPECT_FALSE(v->Command4[i]->isVisible());
    }
    QTest::mouseClick(v->Command1, Qt::LeftButton);
    // Lets the close go through before checking that the form is no longer loaded.
    plat::doEvents();
    EXPECT_EQ(plat::loadedForm(QStringLiteral("FrmVideo")), nullptr);
}

TEST_F(Video, AnEmptyItemNamesTheDataFolderItself) {
    openWithFake(QString());
    // With an empty item the joined path is just the data folder.
    EXPECT_EQ(player->name, inst.data);
}

TEST_F(Video, BookmarksReturnToTheirPositionUntilSetAgain) {
    auto* v = openWithFake(QStringLiteral("a.mp4"));
    player->position = 12.5;
    // Setting slot 3 stores 12.5 and swaps its set button for its jump button.
    QTest::mouseClick(v->Command3[3], Qt::LeftButton);
    EXPECT_FALSE(v->Command3[3]->isVisible());
    EXPECT_TRUE(v->Command4[3]->isVisible());
    // From both a later and an earlier position, the jump goes back to the same 12.5.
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
    // Setting again overwrites the old 70 and 12.5 → 70; the jump from 0 then lands on 70.
    QTest::mouseClick(v->Command3[3], Qt::LeftButton);
    player->position = 0;
    QTest::mouseClick(v->Command4[3], Qt::LeftButton);
    EXPECT_DOUBLE_EQ(player->position, 70);
    // Slots that were never set stay empty.
    EXPECT_FALSE(v->VideoBookmarks[4].has_value());

    QTest::mouseClick(v->Command1, Qt::LeftButton);
    // Closing the form stops the player.
    EXPECT_TRUE(player->stopped);
}

// No fake factory is set here, so the form builds its own player.
TEST_F(Video, TheEmbeddedPlayerShowsAMissingFileWithoutFailing) {
    tsupport::Installation::writeBytes(inst.data + QStringLiteral("壊れ.mp4"), QByteArray("not a video at all"));
    // A file that does not exist, an empty item (naming the folder itself) and a file of bytes
    // that are not video.
    for (const QString& item : {QStringLiteral("ない.mp4"), QString(), QStringLiteral("壊れ.mp4")}) {
        fw::S().board.VideoItem = item;
        auto* v = dynamic_cast<teacher::FrmVideo*>(plat::showForm(QStringLiteral("FrmVideo")));
        ASSERT_NE(v, nullptr);
        plat::doEvents();
        // The player still reports the joined path even when nothing can be played.
        EXPECT_EQ(v->VideoMediaPlayer->fileName(), inst.data + item);
        // Setting and jumping on a slot must not fail or bring up a message box on a file that
        // cannot be played.
        QTest::mouseClick(v->Command3[0], Qt::LeftButton);
        QTest::mouseClick(v->Command4[0], Qt::LeftButton);
        bool told = false;
        // told is true as soon as any label inside the player's widget is visible.
        for (QLabel* l : v->VideoMediaPlayer->widget()->findChildren<QLabel*>()) told = told || l->isVisible();
        // For the damaged file this test only requires that nothing fails or pops up.
        if (item != QStringLiteral("壊れ.mp4")) {
            // Accepts either a visible child label or a player widget that is itself a label.
            EXPECT_TRUE(told || qobject_cast<QLabel*>(v->VideoMediaPlayer->widget()));
        }
        plat::unloadForm(QStringLiteral("FrmVideo"));
        plat::doEvents();
    }
    // No message box appeared in any of the three openings.
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

#ifdef HAVE_QT_MULTIMEDIA

// The embedded player on a real video: three seconds' worth of frames, red, then green, then blue.
class RealVideo : public Video {
protected:
    QColor shown;              // the colour of the last frame the player's picture received
    // Reset before each jump so that a wait only counts frames received after the click.
    int framesShown = 0;
    teacher::FrmVideo* v = nullptr;
    QMediaPlayer* player = nullptr;
    QObject watching;          // ends the frame watch with the test, whenever the form goes

    // With 15 frames at 5 fps, frames 0 to 4 are red (0 to 1 s), 5 to 9 green (1 to 2 s) and 10 to
    // 14 blue (2 to 3 s).
    static QColor colourAt(int k) { return k < 5 ? Qt::red : k < 10 ? QColor(Qt::green) : QColor(Qt::blue); }

    // Opens the form on a generated video; false (with the reason) where this machine cannot play it.
    bool open(QString* why) {
        // 15 frames at 5 fps make a three-second video.
        tsupport::Installation::writeBytes(inst.data + QStringLiteral("説明.avi"), motionJpegAvi(15, 5, &colourAt));
        fw::S().board.VideoItem = QStringLiteral("説明.avi");
        v = dynamic_cast<teacher::FrmVideo*>(plat::showForm(QStringLiteral("FrmVideo")));
        if (!v) return false;
        // The sink and the QMediaPlayer are looked up among the player widget's children; if
        // either is missing, the test cannot watch frames.
        auto* sink = v->VideoMediaPlayer->widget()->findChild<QVideoSink*>();
        player = v->VideoMediaPlayer->widget()->findChild<QMediaPlayer*>();
        if (!sink || !player) {
            *why = QStringLiteral("no embedded player");
            return false;
        }
        // Using `watching` as the context ties the connection to the fixture's lifetime.
        QObject::connect(sink, &QVideoSink::videoFrameChanged, &watching, [this](const QVideoFrame& f) {
            const QImage img = f.toImage();
            // The centre pixel stands for the frame's colour; a frame that gives no image counts
            // as black, so it never matches green.
            shown = img.isNull() ? QColor(Qt::black) : img.pixelColor(img.width() / 2, img.height() / 2);
            ++framesShown;
        });
        // Playback has started only when the state is Playing and the position has moved past 0;
        // the wait gives up after 10 s.
        const bool started = QTest::qWaitFor([&] {
            return player->playbackState() == QMediaPlayer::PlayingState && player->position() > 0;
        }, 10000);
        if (!started || player->error() != QMediaPlayer::NoError) {
            *why = QStringLiteral("this machine's media backend does not play the test video: ") + player->errorString();
            return false;
        }
        return true;
    }
    // The 60-per-channel margin absorbs JPEG and colour-conversion error; (20, 230, 30) is near
    // Qt::green (0, 255, 0), since 230 is 25 away from 255.
    static bool near(const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 60 && std::abs(a.green() - b.green()) < 60 &&
               std::abs(a.blue() - b.blue()) < 60;
    }
    // The jump plays on from the bookmark: the position moves on past it and the picture shows its frames.
    void expectPlaysFrom(double bookmark, const char* after) {
        framesShown = 0;
        QTest::mouseClick(v->Command4[0], Qt::LeftButton);
        // Frames must keep coming after the jump, and the latest one must be green, the bookmark's
        // second.
        EXPECT_TRUE(QTest::qWaitFor([&] { return framesShown > 0 && near(shown, Qt::green); }, 5000))
            << after << ": the picture shows " << shown.name().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // position() is in milliseconds; past the bookmark means playback carried on after the
            // jump rather than stopping there.
            return player->playbackState() == QMediaPlayer::PlayingState && player->position() / 1000.0 > bookmark;
        }, 5000)) << after;
        // Allows the position to land up to 0.3 s before the bookmark.
        EXPECT_GE(player->position() / 1000.0, bookmark - 0.3) << after;
    }
};

TEST_F(RealVideo, AJumpPlaysFromItsBookmarkWhetherPlayingPausedOrEnded) {
    QString why;
    if (!open(&why)) GTEST_SKIP() << why.toStdString();
    // A bookmark in the green second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->position() >= 1300; }, 10000));
    QTest::mouseClick(v->Command3[0], Qt::LeftButton);
    // The bookmark is stored in seconds, not milliseconds.
    const double bookmark = *v->VideoBookmarks[0];
    ASSERT_GE(bookmark, 1.2);
    ASSERT_LT(bookmark, 1.8);

    // Ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->mediaStatus() == QMediaPlayer::EndOfMedia; }, 10000));
    // At this point playback has reached the end of the video.
    expectPlaysFrom(bookmark, "ended");
    // Playing.
    expectPlaysFrom(bookmark, "playing");
    // Paused.
    player->pause();
    plat::doEvents();
    expectPlaysFrom(bookmark, "paused");
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

TEST_F(RealVideo, AnUnplayableFileIsToldLikeAMissingOne) {
    QString why;
    if (!open(&why)) GTEST_SKIP() << why.toStdString();
    // The first opening only shows that this machine can play the good video; that form is closed
    // before the broken files are tried.
    plat::unloadForm(QStringLiteral("FrmVideo"));
    plat::doEvents();

    QByteArray broken = motionJpegAvi(15, 5, &colourAt);
    // 600 bytes keep the headers, which take 212 bytes (12 RIFF, 12 hdrl list head, 64 avih, 124
    // strl), plus the movi list head.
    broken.truncate(600);   // the headers and none of the pictures
    for (const QByteArray& bytes : {QByteArray("not a video at all"), broken}) {
        tsupport::Installation::writeBytes(inst.data + QStringLiteral("壊れ.avi"), bytes);
        fw::S().board.VideoItem = QStringLiteral("壊れ.avi");
        auto* f = dynamic_cast<teacher::FrmVideo*>(plat::showForm(QStringLiteral("FrmVideo")));
        ASSERT_NE(f, nullptr);
        QString told;
        (void)QTest::qWaitFor([&] {
            for (QLabel* l : f->VideoMediaPlayer->widget()->findChildren<QLabel*>())
                if (l->isVisible()) told = l->text();
            return !told.isEmpty();
        }, 10000);
        EXPECT_EQ(told, QStringLiteral("動画ファイルを再生できません")) << bytes.size();
        // The bookmarks still work without failing.
        QTest::mouseClick(f->Command3[0], Qt::LeftButton);
        QTest::mouseClick(f->Command4[0], Qt::LeftButton);
        plat::unloadForm(QStringLiteral("FrmVideo"));
        plat::doEvents();
    }
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

// The player as the user sees it, on a real X server: the screen's pixels where the picture is. In a
// test run on the offscreen platform the test runs itself again on an X server of its own (Xvfb).
class VideoOnScreen : public Video {
protected:
    // Set only in the child process, to tell it that it is already running on its own X server.
    static constexpr const char* OnX = "FRACTION_VIDEO_TEST_ON_X";

    // Parent side: starts Xvfb, runs this one test in a child on it and reports its outcome.
    static void runOnOwnX() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) GTEST_SKIP() << "no X server to show the video on: Xvfb (package xvfb) is not installed";
        QProcess server;
        // With -displayfd 1, Xvfb picks a free display number and prints it on stdout, so no fixed
        // display can clash.
        server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp")});
        QByteArray number;
        while (!number.contains('\n') && server.waitForReadyRead(10000)) number += server.readAllStandardOutput();
        if (number.trimmed().isEmpty()) {
            server.kill();
            server.waitForFinished();
            GTEST_SKIP() << "Xvfb did not start: " << server.readAllStandardError().toStdString();
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // DISPLAY becomes ":" followed by the number that Xvfb printed.
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number.trimmed()));
        // xcb makes the child draw on the X server instead of the offscreen platform.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QString::fromLatin1(OnX), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Runs this same test binary, filtered down to this one test only.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromLatin1(info->test_suite_name()),
                                                               QString::fromLatin1(info->name()))});
        // The child gets at most five minutes; a child still running after that is killed.
        const bool finished = child.waitForFinished(300000);
        if (!finished) child.kill();
        child.waitForFinished();
        const QString out = QString::fromLocal8Bit(child.readAll());
        // The server is asked to stop, and killed if it has not ended within 5 s.
        server.terminate();
        if (!server.waitForFinished(5000)) server.kill();
        server.waitForFinished();
        ASSERT_TRUE(finished) << "the test on the X server did not end\n" << out.toStdString();
        // 8 is the length of "Skipped\n", so the reason is the first line after it.
        const qsizetype skipped = out.indexOf(QStringLiteral("Skipped\n"));
        // A child that skipped and exited with 0 makes the parent skip too, passing on the child's
        // reason.
        if (out.contains(QStringLiteral("[  SKIPPED ]")) && child.exitStatus() == QProcess::NormalExit &&
            child.exitCode() == 0)
            GTEST_SKIP() << (skipped >= 0 ? out.mid(skipped + 8).section(u'\n', 0, 0) : out).toStdString();
        // Otherwise the test passes only if the child exited normally with code 0.
        EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) << out.toStdString();
    }

    static bool onX() { return qEnvironmentVariableIsSet(OnX); }

    // Writes a ten-second video of GStreamer's SMPTE colour bars (320 x 240) and a tone, through the
    // given video and sound encoders (with their settings) and muxer.
    static bool writeVideo(const QString& path, const QString& video, const QString& audio, const QString& mux,
                           QString* why) {
        // Without gst-launch-1.0 nothing can be written, and the reason is handed back for the
        // skip.
        const QString launch = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
        if (launch.isEmpty()) {
            *why = QStringLiteral("no encoder to write the test video: gst-launch-1.0 (package gstreamer1.0-tools) is not installed");
            return false;
        }
        // 250 buffers at 25 frames per second give ten seconds of picture; %1, %2 and %3 are the
        // video encoder, the sound encoder and the muxer.
        const QString pipeline =
            QStringLiteral("videotestsrc pattern=smpte num-buffers=250 ! video/x-raw,width=320,height=240,framerate=25/1 "
                           "! %1 ! %3 name=mux ! filesink LOCATION "
                           "audiotestsrc num-buffers=430 ! audioconvert ! %2 ! mux.")
                .arg(video, audio, mux);
        QStringList args{QStringLiteral("-q")};
        // The pipeline is split into arguments before the path goes in, so a path containing
        // spaces stays a single argument.
        for (const QString& a : pipeline.split(u' ', Qt::SkipEmptyParts))
            args << (a == QStringLiteral("LOCATION") ? QStringLiteral("location=") + path : a);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(launch, args);
        // Success needs an end within two minutes, exit code 0 and a file that is not empty.
        const bool ok = p.waitForFinished(120000) && p.exitCode() == 0 && QFileInfo(path).size() > 0;
        if (!ok) *why = QStringLiteral("this machine's GStreamer cannot write the test video (%1): %2")
                            .arg(video, QString::fromLocal8Bit(p.readAll()).trimmed());
        return ok;
    }

    // The colour bars of the picture's upper part, read from the screen where the player shows its
    // picture (4:3, fitted into the player). Empty when they show, else what was seen instead.
    static QString barsMissing(QWidget* picture) {
        // White, yellow, cyan, green, magenta, red, blue: each channel either lit or dark.
        static const char* const bars[] = {"111", "110", "011", "010", "101", "100", "001"};
        // The picture's corner is mapped to global coordinates, because the grab reads the screen
        // itself rather than a widget.
        const QPoint at = picture->mapToGlobal(QPoint(0, 0));
        const QImage img = picture->screen()
                               ->grabWindow(0, at.x(), at.y(), picture->width(), picture->height())
                               .toImage();
        if (img.isNull()) return QStringLiteral("nothing grabbed");
        // Fits the 320 x 240 picture into the grab; a 640 x 400 grab gives scale 1.667, a 533 x
        // 400 picture and x offset 53.5.
        const double scale = std::min(img.width() / 320.0, img.height() / 240.0);
        const QRectF pic((img.width() - 320 * scale) / 2, (img.height() - 240 * scale) / 2, 320 * scale, 240 * scale);
        QStringList seen;
        bool all = true;
        for (int k = 0; k < 7; ++k) {
            // Samples the middle of each of the seven bars, 30% of the way down the picture.
            const QColor c = img.pixelColor(int(pic.left() + pic.width() * (k + 0.5) / 7), int(pic.top() + pic.height() * 0.3));
            const int channels[] = {c.red(), c.green(), c.blue()};
            // A lit channel must be above 150 and a dark one below 70; yellow, "110", needs red
            // and green above 150 and blue below 70.
            for (int i = 0; i < 3; ++i) all = all && (bars[k][i] == '1' ? channels[i] > 150 : channels[i] < 70);
            seen << c.name();
        }
        return all ? QString() : seen.join(u' ');
    }

    // Opens the form on `item` and waits until the bars show on the screen: the time that took, or
    // -1 (with what was seen) when they did not show within `limitMs`.
    qint64 openAndSee(const QString& item, qint64 limitMs, QString* seen, teacher::FrmVideo** form) {
        fw::S().board.VideoItem = item;
        QElapsedTimer t;
        // The timer starts before the form is built, so the time measured includes building it.
        t.start();
        auto* f = dynamic_cast<teacher::FrmVideo*>(plat::showForm(QStringLiteral("FrmVideo")));
        *form = f;
        if (!f) return -1;
        // The picture is found by its object name; if none is found, every check reports that no
        // picture is shown.
        auto* picture = f->VideoMediaPlayer->widget()->findChild<QWidget*>(QStringLiteral("VideoPicture"));
        while (t.elapsed() < limitMs) {
            // Each 40 ms wait lets the form and the player handle events between looks at the
            // screen.
            QTest::qWait(40);
            if (picture && picture->isVisible()) {
                *seen = barsMissing(picture);
                if (seen->isEmpty()) return t.elapsed();
            } else {
                *seen = QStringLiteral("no picture shown");
            }
        }
        return -1;
    }
};

TEST_F(VideoOnScreen, EveryReopeningShowsThePictureWithinASecond) {
    // Outside the X server, this process starts one and runs the test again as a child.
    if (!onX()) return runOnOwnX();
    QString why;
    const QString file = inst.data + QStringLiteral("説明.ogv");
    if (!writeVideo(file, QStringLiteral("theoraenc"), QStringLiteral("vorbisenc"), QStringLiteral("oggmux"), &why))
        GTEST_SKIP() << why.toStdString();
    QStringList late, times;
    for (int opening = 1; opening <= 20; ++opening) {
        QString seen;
        teacher::FrmVideo* f = nullptr;
        const qint64 ms = openAndSee(QStringLiteral("説明.ogv"), 1000, &seen, &f);
        ASSERT_NE(f, nullptr);
        // Late openings are collected rather than failed at once, so all 20 openings are reported
        // together.
        if (ms < 0) late << QStringLiteral("opening %1: %2").arg(opening).arg(seen);
        times << (ms < 0 ? QStringLiteral("-") : QString::number(ms));
        // It plays a little, then 戻る, as a teacher does.
        QTest::qWait(300);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QTest::qWait(100);
        // After Command1 the form must be gone before the next opening.
        ASSERT_EQ(plat::loadedForm(QStringLiteral("FrmVideo")), nullptr);
    }
    // Prints each opening's time in ms, with "-" for an opening that missed the one-second limit.
    std::printf("ms to the picture: %s\n", qPrintable(times.join(u' ')));
    EXPECT_TRUE(late.isEmpty()) << late.join(u'\n').toStdString();
    EXPECT_TRUE(env.boxes.shown.isEmpty());
}

// The formats a school's videos come in: the picture shows the test pattern and the sound stream is
// decoded. The files are written here, by GStreamer's encoders.
TEST_F(VideoOnScreen, SchoolFormatsShowTheirPictureAndSound) {
    if (!onX()) return runOnOwnX();
    struct Format { const char* file; const char* video; const char* audio; const char* mux; };
    const Format formats[] = {
        {"説明.ogv", "theoraenc", "vorbisenc", "oggmux"},
        {"説明.webm", "vp8enc deadline=1", "opusenc", "webmmux"},
        {"説明.mp4", "x264enc", "avenc_aac", "mp4mux"},
        {"説明.wmv", "avenc_wmv2 bitrate=400000", "avenc_wmav2", "avmux_asf"},
    };
    QStringList unwritten;
    for (const Format& fmt : formats) {
        const QString item = QString::fromUtf8(fmt.file);
        QString why;
        if (!writeVideo(inst.data + item, QString::fromUtf8(fmt.video), QString::fromUtf8(fmt.audio),
                        QString::fromUtf8(fmt.mux), &why)) {
            // A format this machine cannot write is noted and skipped; the others are still
            // checked.
            unwritten << why;
            continue;
        }
        QString seen;
        teacher::FrmVideo* f = nullptr;
        const qint64 ms = openAndSee(item, 3000, &seen, &f);
        ASSERT_NE(f, nullptr);
        // Each format gets three seconds to show the bars.
        EXPECT_GE(ms, 0) << fmt.file << ": " << seen.toStdString();
        auto* player = f->VideoMediaPlayer->widget()->findChild<QMediaPlayer*>();
        ASSERT_NE(player, nullptr);
        // The file must have a sound stream as well as a picture.
        EXPECT_TRUE(player->hasAudio()) << fmt.file;
        EXPECT_EQ(player->error(), QMediaPlayer::NoError) << fmt.file << ": " << player->errorString().toStdString();
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        QTest::qWait(100);
    }
    EXPECT_TRUE(env.boxes.shown.isEmpty());
    // The skip comes last, after every format that could be written has been checked.
    if (!unwritten.isEmpty()) GTEST_SKIP() << unwritten.join(QStringLiteral("; ")).toStdString();
}

#else

// Without Qt Multimedia there is no embedded player, so the real-video tests are reported as
// skipped.
TEST(RealVideo, NeedsQtMultimedia) { GTEST_SKIP() << "built without Qt Multimedia: no embedded player to play a video"; }

#endif

}  // namespace
