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
