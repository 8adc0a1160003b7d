// Blocking sound playback: returns when the sound has ended, or at once when it cannot be played.
#pragma once
#include <QString>
#include <QStringList>

namespace plat {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays a .wav file and waits for its end. False when the file or the device fails; errorText()
    // then says why.
    virtual bool playAndWait(const QString& nativePath) = 0;
    virtual QString errorText() const = 0;
};

// What keeps a sound file from playing, judged from the file alone, without the device.
enum class SoundFileFault {
    None,
    Missing,      // nothing at the name, or a link that leads nowhere
    Folder,
    NotAFile,     // a FIFO, a device or a socket
    Unreadable,   // there, but may not be opened
    NotSound,     // no sound libsndfile reads, or one the player cannot take
};
SoundFileFault soundFileFault(const QString& nativePath);

SoundPlayer& sound();
void setSound(SoundPlayer* p);  // nullptr restores the real player

// ALSA + libsndfile.
class AlsaSoundPlayer : public SoundPlayer {
public:
    bool playAndWait(const QString& nativePath) override;
    QString errorText() const override { return err_; }
private:
    QString err_;
};

// Records what was played; fails where told to.
class FakeSoundPlayer : public SoundPlayer {
public:
    QStringList played;       // native paths, in order
    bool failAll = false;
    bool failMissing = true;  // a file that does not exist fails
    bool playAndWait(const QString& nativePath) override;
    QString errorText() const override { return QStringLiteral("no device"); }
};

}  // namespace plat
