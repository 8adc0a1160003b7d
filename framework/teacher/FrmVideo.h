// The explanation video of a level: an embedded player and ten position bookmarks.
#pragma once
#include "platform/form.h"

#include <QLabel>
#include <QPushButton>
#include <array>
#include <functional>
#include <optional>

namespace teacher {

// The media player the form embeds: a file name that loads the video, and the current position.
class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;
    virtual QWidget* widget() = 0;
    virtual void setFileName(const QString& nativePath) = 0;
    virtual QString fileName() const = 0;
    virtual double currentPosition() const = 0;   // seconds
    virtual void setCurrentPosition(double seconds) = 0;
    virtual void stop() = 0;
};
using VideoPlayerFactory = std::function<VideoPlayer*(QWidget* parent)>;
// Tests put in a player of their own; an empty factory restores the embedded one.
void setVideoPlayerFactory(VideoPlayerFactory factory);

class FrmVideo : public plat::Form {
    Q_OBJECT
public:
    FrmVideo();
    ~FrmVideo() override;

    QPushButton* Command1 = nullptr;          // "戻る"
    plat::PictureBox* ScreenBasePic = nullptr;
    VideoPlayer* VideoMediaPlayer = nullptr;
    QLabel* VideoBaseLabel = nullptr;
    std::array<QLabel*, 10> Label2{};
    std::array<QPushButton*, 10> Command3{};  // "セット"
    std::array<QPushButton*, 10> Command4{};  // "ジャンプ"
    QLabel* Label1 = nullptr;                 // "右クリックで再セット"
    std::array<std::optional<double>, 21> VideoBookmarks{};

    void Load() override;
    void Activate() override;
    void Unload() override;

    void Command1_Click();
    void Command3_Click(int i);
    void Command4_Click(int i);
    void Command4_MouseDown(int i, Qt::MouseButton button);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

}  // namespace teacher
