/*
 * Provides sound playback. The real service loads WAV files from the ":/sounds/" resources,
 * decodes them once into shared PCM and plays each start through a new audio sink. The recording
 * service logs every play and times its "playing" state in ticks of the replaceable clock.
 * Sounds::instance returns the replacement set with setInstance, or else one static real service.
 */
#include "Sounds.h"

#include "Services.h"

#include <QApplication>
#include <QFile>
#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <QtEndian>

namespace platform {

namespace {
// Null means the real service answers.
Sounds* g_sounds = nullptr;

// The decoded PCM of one WAV resource, shared by a sound and its copies.
struct Pcm {
    QAudioFormat format;
    QByteArray data;
};

// Parses a PCM WAV held in memory; an invalid format when it is not one.
Pcm parseWav(const QByteArray& wav)
{
    Pcm pcm;
    if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return pcm;
    qsizetype pos = 12;
    while (pos + 8 <= wav.size()) {
        const QByteArray id = wav.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + pos + 4);
        if (id == "fmt " && pos + 24 <= wav.size()) {
            const auto channels = qFromLittleEndian<quint16>(wav.constData() + pos + 10);
            const auto rate = qFromLittleEndian<quint32>(wav.constData() + pos + 12);
            const auto bits = qFromLittleEndian<quint16>(wav.constData() + pos + 22);
            pcm.format.setChannelCount(channels);
            pcm.format.setSampleRate(int(rate));
            // A bit depth other than 8, 16 or 32 gives Unknown, which makes the format invalid and
            // play() silent.
            pcm.format.setSampleFormat(bits == 8    ? QAudioFormat::UInt8
                                       : bits == 16 ? QAudioFormat::Int16
                                       : bits == 32 ? QAudioFormat::Int32
                                                    : QAudioFormat::Unknown);
        }
        if (id == "data") {
            // The data is clipped to the bytes actually present when the declared size runs past
            // the end of the file.
            pcm.data = wav.mid(pos + 8, std::min<qsizetype>(size, wav.size() - pos - 8));
            return pcm;
        }
        pos += 8 + size + (size & 1);
    }
    return pcm;
}

// Plays decoded PCM through an audio sink made for each start. Qt's sample
// cache (behind QSoundEffect) keeps a loader thread that deadlocks with its own
// destructor at process exit; a sink owned here is gone before the
// application object is, and nothing is created until a sound really plays.
class QtSound : public Sound {
public:
    QtSound(QString name, std::shared_ptr<const Pcm> pcm, int lengthMs)
        : m_name(std::move(name)), m_pcm(std::move(pcm)), m_length(lengthMs)
    {
    }
    ~QtSound() override { stop(); }
    QString name() const override { return m_name; }
    void play() override
    {
        // Playing again restarts the sound instead of layering a second copy.
        stop();
        if (!m_pcm->format.isValid() || m_pcm->data.isEmpty())
            return;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return;
        // The buffer is kept as a member because the sink reads from it while playing. stop()
        // therefore destroys the sink before the buffer.
        m_buffer = std::make_unique<QBuffer>();
        m_buffer->setData(m_pcm->data);
        m_buffer->open(QIODevice::ReadOnly);
        m_sink = std::make_unique<QAudioSink>(device, m_pcm->format);
        m_sink->setVolume(m_volume);
        m_sink->start(m_buffer.get());
    }
    bool isPlaying() const override
    {
        return m_sink && m_sink->error() == QAudio::NoError && m_sink->state() == QAudio::ActiveState;
    }
    std::unique_ptr<Sound> clone() const override
    {
        // A copy shares the decoded PCM, so a clone costs no new decoding, and its sink is created
        // only when it plays.
        auto c = std::make_unique<QtSound>(m_name, m_pcm, m_length);
        c->m_volume = m_volume;
        return c;
    }
    void setVolume(double v) override
    {
        // The volume is clamped to 0..1 and stored even without a sink, so the next play starts at
        // that level.
        m_volume = std::clamp(v, 0.0, 1.0);
        if (m_sink)
            m_sink->setVolume(m_volume);
    }
    double volume() const override { return m_volume; }
    int lengthMs() const override { return m_length; }

private:
    void stop()
    {
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        m_buffer.reset();
    }

    QString m_name;
    std::shared_ptr<const Pcm> m_pcm;
    int m_length;
    double m_volume = 1.0;
    std::unique_ptr<QBuffer> m_buffer;
    std::unique_ptr<QAudioSink> m_sink;
};

class RecordedSound : public Sound {
public:
    RecordedSound(RecordingSounds* owner, QString name) : m_owner(owner), m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    void play() override
    {
        m_owner->played.append(m_name);
        // With the fake clock at 1000 and playTicks of 30, the sound counts as playing for ticks
        // 1000 through 1029.
        m_endTick = Clock::instance().ticks() + m_owner->playTicks;
    }
    bool isPlaying() const override { return m_endTick >= 0 && Clock::instance().ticks() < m_endTick; }
    std::unique_ptr<Sound> clone() const override
    {
        // clonesFail lets a test make every clone fail.
        if (m_owner->clonesFail)
            return nullptr;
        auto c = std::make_unique<RecordedSound>(m_owner, m_name);
        c->m_volume = m_volume;
        return c;
    }
    void setVolume(double v) override { m_volume = v; }
    double volume() const override { return m_volume; }
    // Converts ticks to milliseconds, so 30 ticks give 500 ms.
    int lengthMs() const override { return m_owner->playTicks * 1000 / 60; }

private:
    RecordingSounds* m_owner;
    QString m_name;
    // -1 means never played, so isPlaying stays false.
    qint64 m_endTick = -1;
    double m_volume = 1.0;
};
} // namespace

Sounds& Sounds::instance()
{
    static QtSounds real;
    return g_sounds ? *g_sounds : real;
}

void Sounds::setInstance(Sounds* s) { g_sounds = s; }

void QtSounds::beep() { QApplication::beep(); }

std::unique_ptr<Sound> QtSounds::load(const QString& resourceName)
{
    // The name keeps only the part before the first dot, so "click.wav" becomes "click". A
    // resource that cannot be opened gives null.
    const QString path = QStringLiteral(":/sounds/") + resourceName;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray wav = f.readAll();
    return std::make_unique<QtSound>(resourceName.section(QLatin1Char('.'), 0, 0),
                                     std::make_shared<const Pcm>(parseWav(wav)), wavLengthMs(wav));
}

std::unique_ptr<Sound> RecordingSounds::load(const QString& resourceName)
{
    if (missing.contains(resourceName))
        return nullptr;
    return std::make_unique<RecordedSound>(this, resourceName.section(QLatin1Char('.'), 0, 0));
}

// The length is the declared data size times 1000 divided by the byte rate from the fmt chunk. For
// example, 88200 bytes at 44100 bytes per second gives 2000 ms. Without a byte rate, the result is
// 0.
int wavLengthMs(const QByteArray& wav)
{
    if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE")
        return 0;
    quint32 byteRate = 0;
    qsizetype pos = 12;
    while (pos + 8 <= wav.size()) {
        const QByteArray id = wav.mid(pos, 4);
        const quint32 size = qFromLittleEndian<quint32>(wav.constData() + pos + 4);
        if (id == "fmt " && pos + 20 <= wav.size())
            byteRate = qFromLittleEndian<quint32>(wav.constData() + pos + 16);
        if (id == "data")
            return byteRate ? int(qint64(size) * 1000 / byteRate) : 0;
        pos += 8 + size + (size & 1);
    }
    return 0;
}

} // namespace platform
