#include "platform/sound.h"

#include <QFile>
#include <QFileInfo>
#include <alsa/asoundlib.h>
#include <cerrno>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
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

// A sound file open for reading. Opened without blocking, and only a regular file: a FIFO put in a
// sound's place must not hang the program. The descriptor stays ours (libsndfile closes one it was
// given on some failures and not on others).
struct OpenSound {
    int fd = -1;
    SNDFILE* sf = nullptr;
    SF_INFO info{};
    SoundFileFault fault = SoundFileFault::None;

    explicit OpenSound(const QString& nativePath) {
        fd = ::open(QFile::encodeName(nativePath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            fault = errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? SoundFileFault::Missing
                                                                         : SoundFileFault::Unreadable;
            return;
        }
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            fault = S_ISDIR(st.st_mode) ? SoundFileFault::Folder : SoundFileFault::NotAFile;
            return;
        }
        sf = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
        if (!sf || info.channels < 1 || info.channels > 8 || info.samplerate <= 0) fault = SoundFileFault::NotSound;
    }
    ~OpenSound() {
        if (sf) sf_close(sf);
        if (fd >= 0) ::close(fd);
    }
    OpenSound(const OpenSound&) = delete;
    OpenSound& operator=(const OpenSound&) = delete;
};

AlsaSoundPlayer& realPlayer() {
    static AlsaSoundPlayer p;
    return p;
}
SoundPlayer* current = nullptr;

}  // namespace

SoundFileFault soundFileFault(const QString& nativePath) { return OpenSound(nativePath).fault; }

SoundPlayer& sound() { return current ? *current : realPlayer(); }
void setSound(SoundPlayer* p) { current = p; }

bool AlsaSoundPlayer::playAndWait(const QString& nativePath) {
    static bool quiet = (snd_lib_error_set_handler(quietAlsa), true);
    (void)quiet;
    OpenSound file(nativePath);
    if (file.fault != SoundFileFault::None) {
        err_ = (file.fault == SoundFileFault::NotSound ? QStringLiteral("音声ファイルが正しくありません: %1")
                                                       : QStringLiteral("ファイルを開けません: %1"))
                   .arg(nativePath);
        return false;
    }
    SNDFILE* sf = file.sf;
    const SF_INFO& info = file.info;

    snd_pcm_t* pcm = nullptr;
    // Opened without blocking, so a busy or missing device fails at once instead of hanging.
    int rc = snd_pcm_open(&pcm, Device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (rc < 0) {
        err_ = deviceError("を開けません", "snd_pcm_open", rc);
        return false;
    }
    snd_pcm_nonblock(pcm, 0);
    rc = snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED,
                            unsigned(info.channels), unsigned(info.samplerate), 1, 100000);
    if (rc < 0) {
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
                        return false;
            }
            done += w;
        }
    }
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
