#include "platform/sound.h"

#include <QFile>
#include <QFileInfo>
#include <alsa/asoundlib.h>
#include <cerrno>
#include <sndfile.h>
#include <vector>

namespace plat {
namespace {

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

const char* const Device = "default";

// What failed on the sound device, in the teacher's words, with ALSA's call and error number. ALSA
// reports a device that is not there as ENOENT, whose usual text would point at a missing file.
QString deviceError(const char* what, const char* call, int rc) {
    QString reason;
    switch (-rc) {
    case ENOENT: case ENODEV: case ENXIO: reason = QStringLiteral("装置が見つかりません"); break;
    case EBUSY: case EAGAIN: reason = QStringLiteral("ほかのプログラムが使っています"); break;
    default: reason = QString::fromLocal8Bit(snd_strerror(rc));
    }
    return QStringLiteral("音声装置 \"%1\" %2: %3 (ALSA %4, エラー番号 %5)")
        .arg(QString::fromLatin1(Device), QString::fromUtf8(what), reason, QString::fromLatin1(call))
        .arg(-rc);
}

AlsaSoundPlayer& realPlayer() {
    static AlsaSoundPlayer p;
    return p;
}
SoundPlayer* current = nullptr;

}  // namespace

SoundPlayer& sound() { return current ? *current : realPlayer(); }
void setSound(SoundPlayer* p) { current = p; }

bool AlsaSoundPlayer::playAndWait(const QString& nativePath) {
    static bool quiet = (snd_lib_error_set_handler(quietAlsa), true);
    (void)quiet;
    SF_INFO info{};
    SNDFILE* sf = sf_open(QFile::encodeName(nativePath).constData(), SFM_READ, &info);
    if (!sf) {
        err_ = QStringLiteral("ファイルを開けません: %1").arg(nativePath);
        return false;
    }
    if (info.channels < 1 || info.channels > 8 || info.samplerate <= 0) {
        sf_close(sf);
        err_ = QStringLiteral("音声ファイルが正しくありません: %1").arg(nativePath);
        return false;
    }

    snd_pcm_t* pcm = nullptr;
    // Opened without blocking, so a busy or missing device fails at once instead of hanging.
    int rc = snd_pcm_open(&pcm, Device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (rc < 0) {
        sf_close(sf);
        err_ = deviceError("を開けません", "snd_pcm_open", rc);
        return false;
    }
    snd_pcm_nonblock(pcm, 0);
    rc = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                            unsigned(info.channels), unsigned(info.samplerate), 1, 100000);
    if (rc < 0) {
        sf_close(sf);
        err_ = deviceError("に音声の形式を設定できません", "snd_pcm_set_params", rc);
        snd_pcm_close(pcm);
        return false;
    }
    // Streamed in small blocks: the frame count in a file's header is not trusted for an allocation.
    constexpr sf_count_t Block = 4096;
    std::vector<short> samples(size_t(Block) * size_t(info.channels));
    for (;;) {
        const sf_count_t frames = sf_readf_short(sf, samples.data(), Block);
        if (frames <= 0) break;
        sf_count_t done = 0;
        while (done < frames) {
            snd_pcm_sframes_t w = snd_pcm_writei(pcm, samples.data() + done * info.channels,
                                                 snd_pcm_uframes_t(frames - done));
            if (w < 0) w = snd_pcm_recover(pcm, int(w), 1);
            if (w < 0) {
                err_ = deviceError("で再生できません", "snd_pcm_writei", int(w));
                snd_pcm_close(pcm);
                sf_close(sf);
                return false;
            }
            done += w;
        }
    }
    sf_close(sf);
    snd_pcm_drain(pcm);
    snd_pcm_close(pcm);
    err_.clear();
    return true;
}

bool FakeSoundPlayer::playAndWait(const QString& nativePath) {
    played.push_back(nativePath);
    if (failAll) return false;
    if (failMissing && !QFileInfo::exists(nativePath)) return false;
    return true;
}

}  // namespace plat
