#include "framework/teacher/FrmVideo.h"

#include "framework/foundation/screennames.h"
#include "framework/foundation/state.h"
#include "platform/paths.h"
#include "platform/screens.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

#ifdef HAVE_QT_MULTIMEDIA
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QPainter>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#endif

namespace teacher {

namespace {

// Shown in the player's place when there is nothing to play.
QLabel* notice(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: white; background: black;"));
    l->hide();
    return l;
}

#ifdef HAVE_QT_MULTIMEDIA
const QString kMissingVideo = QStringLiteral("動画ファイルが見つかりません");
const QString kUnplayableVideo = QStringLiteral("動画ファイルを再生できません");

// The picture, painted from the frames the player hands to its sink. Qt's own video widget is not
// used: its window takes a graphics context only when it is first shown, which is after the video
// has started, and the media backend then replaces its video sink in the running pipeline; the
// picture stayed black for seconds on many openings. This sink never gets a graphics context, so
// the pipeline keeps the sink it started with and every frame from the first one is shown.
class Picture : public QWidget {
public:
    explicit Picture(QWidget* parent) : QWidget(parent), sink_(new QVideoSink(this)) {
        setObjectName(QStringLiteral("VideoPicture"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        QObject::connect(sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
            frame_ = f;
            image_ = QImage();
            update();
        });
    }
    QVideoSink* sink() const { return sink_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (image_.isNull() && frame_.isValid()) image_ = frame_.toImage();   // once a frame
        if (image_.isNull()) return;
        const QSize size = image_.size().scaled(this->size(), Qt::KeepAspectRatio);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size), image_);
    }

private:
    QVideoSink* sink_;
    QVideoFrame frame_;
    QImage image_;
};

class EmbeddedPlayer : public VideoPlayer {
public:
    explicit EmbeddedPlayer(QWidget* parent) {
        box_ = new QWidget(parent);
        lay_ = new QVBoxLayout(box_);
        lay_->setContentsMargins(0, 0, 0, 0);
        notice_ = notice(box_, kMissingVideo);
        lay_->addWidget(notice_);
    }
    // The player goes first: its pipeline hands frames to the picture's sink until it is stopped.
    ~EmbeddedPlayer() override { delete player_.data(); }
    QWidget* widget() override { return box_; }
    void setFileName(const QString& path) override {
        name_ = path;
        // A folder or a missing file is not handed to the media backend, which is only started for a
        // file there is: the form shows that there is no video.
        if (!QFileInfo(path).isFile()) {
            if (player_) player_->setSource(QUrl());
            tell(kMissingVideo);
            return;
        }
        if (!player_) {
            video_ = new Picture(box_);
            lay_->addWidget(video_);
            player_ = new QMediaPlayer(box_);
            audio_ = new QAudioOutput(box_);
            player_->setAudioOutput(audio_);
            player_->setVideoSink(video_->sink());
            // A file the backend cannot play is told in the picture's place, as a missing one is.
            QObject::connect(player_, &QMediaPlayer::errorOccurred, box_, [this](QMediaPlayer::Error e) {
                if (e != QMediaPlayer::NoError) tell(kUnplayableVideo);
            });
            QObject::connect(player_, &QMediaPlayer::mediaStatusChanged, box_, [this](QMediaPlayer::MediaStatus m) {
                // A damaged file may load without a picture or a sound in it: a black box all the same.
                const bool loaded = m == QMediaPlayer::LoadedMedia || m == QMediaPlayer::BufferedMedia;
                if (m == QMediaPlayer::InvalidMedia || (loaded && !player_->hasVideo() && !player_->hasAudio()))
                    tell(kUnplayableVideo);
            });
        }
        notice_->hide();
        video_->show();
        player_->setSource(QUrl::fromLocalFile(path));
        player_->play();
    }
    QString fileName() const override { return name_; }
    double currentPosition() const override { return player_ ? player_->position() / 1000.0 : 0; }
    void setCurrentPosition(double s) override {
        if (!player_ || !notice_->isHidden()) return;
        // A jump plays on from the bookmark, also from a pause or after the end. Playing first: once
        // ended, starting again would go back to the beginning after the jump.
        if (player_->playbackState() != QMediaPlayer::PlayingState) player_->play();
        player_->setPosition(qint64(std::llround(s * 1000)));
    }
    void stop() override {
        if (player_) player_->stop();
    }

private:
    void tell(const QString& text) {
        if (video_) video_->hide();
        notice_->setText(text);
        notice_->show();
    }
    QWidget* box_ = nullptr;
    QVBoxLayout* lay_ = nullptr;
    Picture* video_ = nullptr;
    QLabel* notice_ = nullptr;
    QPointer<QMediaPlayer> player_;
    QAudioOutput* audio_ = nullptr;
    QString name_;
};
#else
// Without a media library the form still works: it keeps the file name and positions.
class EmbeddedPlayer : public VideoPlayer {
public:
    explicit EmbeddedPlayer(QWidget* parent) {
        label_ = notice(parent, QStringLiteral("動画を再生できません"));
        label_->show();
    }
    QWidget* widget() override { return label_; }
    void setFileName(const QString& path) override { name_ = path; }
    QString fileName() const override { return name_; }
    double currentPosition() const override { return pos_; }
    void setCurrentPosition(double s) override { pos_ = s; }
    void stop() override {}

private:
    QLabel* label_ = nullptr;
    QString name_;
    double pos_ = 0;
};
#endif

VideoPlayerFactory& factory() {
    static VideoPlayerFactory f;
    return f;
}

}  // namespace

void setVideoPlayerFactory(VideoPlayerFactory f) { factory() = std::move(f); }

FrmVideo::FrmVideo() : plat::Form(fw::screen::FrmVideo) {
    setWindowTitle(QStringLiteral("TM42"));
    plat::setBackColor(this, 0x80C0FF);

    Command1 = button(QStringLiteral("Command1"), QStringLiteral("戻る"), 240, 120, 1500, 600, 14);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    ScreenBasePic = new plat::PictureBox(this);
    ScreenBasePic->setObjectName(QStringLiteral("ScreenBasePic"));
    plat::setBackColor(ScreenBasePic, 0x0080FF);
    place(ScreenBasePic, 240, 840, 14880, 10440);

    VideoMediaPlayer = factory() ? factory()(ScreenBasePic) : new EmbeddedPlayer(ScreenBasePic);
    QWidget* pw = VideoMediaPlayer->widget();
    pw->setParent(ScreenBasePic);
    pw->setObjectName(QStringLiteral("VideoMediaPlayer"));
    place(pw, 240, 240, 11160, 9960);
    pw->show();

    VideoBaseLabel = new QLabel(ScreenBasePic);
    VideoBaseLabel->setObjectName(QStringLiteral("VideoBaseLabel"));
    VideoBaseLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    VideoBaseLabel->hide();

    for (int i = 0; i < 10; ++i) {
        const int top = 240 + i * 900;
        Label2[i] = new QLabel(ScreenBasePic);
        Label2[i]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
        Label2[i]->setAlignment(Qt::AlignCenter);
        Label2[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        plat::setBackColor(Label2[i], 0xFFFFFF);
        place(Label2[i], 11640, top, 600, 600);
        setFont(Label2[i], 14.25);
        Label2[i]->hide();
        Command3[i] = new QPushButton(QStringLiteral("セット"), ScreenBasePic);
        Command3[i]->setObjectName(QStringLiteral("Command3(%1)").arg(i));
        place(Command3[i], 12360, top, 1200, 600);
        setFont(Command3[i], 11);
        Command3[i]->hide();
        Command4[i] = new QPushButton(QStringLiteral("ジャンプ"), ScreenBasePic);
        Command4[i]->setObjectName(QStringLiteral("Command4(%1)").arg(i));
        place(Command4[i], 13560, top, 1200, 600);
        setFont(Command4[i], 11);
        Command4[i]->hide();
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        connect(Command4[i], &QPushButton::clicked, this, [this, i] { Command4_Click(i); });
    }
    Label1 = new QLabel(QStringLiteral("右クリックで再セット"), ScreenBasePic);
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, 11640, 9300, 3120, 480);
    setFont(Label1, 11);
    Label1->hide();
}

FrmVideo::~FrmVideo() { delete VideoMediaPlayer; }

void FrmVideo::Load() {
    for (int i = 0; i < 10; ++i) Label2[i]->setText(QString::number(i + 1));
    VideoBaseLabel->setParent(ScreenBasePic);
    const QRect r = twips(VideoMediaPlayer->widget());
    place(VideoBaseLabel, r.x(), r.y(), r.width(), r.height());
    VideoBaseLabel->hide();
    // The bookmarks are offered with the video: numbers, "セット" and the hint.
    for (int i = 0; i < 10; ++i) {
        Label2[i]->show();
        Command3[i]->show();
    }
    Label1->show();
    const auto& st = fw::S();
    VideoMediaPlayer->setFileName(plat::resolve(st.folders.DataFolder + st.board.VideoItem));
}

void FrmVideo::Activate() {
    // A window with its title bar, not a full screen.
    setWindowState(Qt::WindowMaximized);
}

void FrmVideo::Unload() { VideoMediaPlayer->stop(); }

void FrmVideo::Command1_Click() { plat::unloadForm(fw::screen::FrmVideo); }

void FrmVideo::Command3_Click(int i) {
    if (i < 0 || i > 9) return;
    VideoBookmarks[i] = VideoMediaPlayer->currentPosition();
    Command3[i]->hide();
    Command4[i]->show();
}

void FrmVideo::Command4_Click(int i) {
    if (i < 0 || i > 9 || !VideoBookmarks[i]) return;
    VideoMediaPlayer->setCurrentPosition(*VideoBookmarks[i]);
}

void FrmVideo::Command4_MouseDown(int i, Qt::MouseButton b) {
    if (i < 0 || i > 9 || b != Qt::RightButton) return;
    Command3[i]->show();
    Command4[i]->hide();
}

bool FrmVideo::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 10; ++i)
            if (watched == Command4[i]) {
                auto* m = static_cast<QMouseEvent*>(e);
                if (m->button() == Qt::RightButton) {
                    Command4_MouseDown(i, m->button());
                    return true;
                }
            }
    }
    return plat::Form::eventFilter(watched, e);
}

}  // namespace teacher
