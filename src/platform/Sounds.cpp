#include "Sounds.h"

#include "Services.h"

#include <QApplication>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>

namespace platform {

namespace {
Sounds* g_sounds = nullptr;

class QtSound : public Sound {
public:
    QtSound(QString name, QUrl url, int lengthMs) : m_name(std::move(name)), m_url(std::move(url)), m_length(lengthMs)
    {
        m_effect.setSource(m_url);
    }
    QString name() const override { return m_name; }
    void play() override
    {
        m_effect.setVolume(float(m_volume));
        m_effect.play();
    }
    bool isPlaying() const override
    {
        return m_effect.status() != QSoundEffect::Error && m_effect.isPlaying();
    }
    std::unique_ptr<Sound> clone() const override
    {
        auto c = std::make_unique<QtSound>(m_name, m_url, m_length);
        c->m_volume = m_volume;
        return c;
    }
    void setVolume(double v) override { m_volume = std::clamp(v, 0.0, 1.0); m_effect.setVolume(float(m_volume)); }
    double volume() const override { return m_volume; }
    int lengthMs() const override { return m_length; }

private:
    QString m_name;
    QUrl m_url;
    int m_length;
    double m_volume = 1.0;
    QSoundEffect m_effect;
};

class RecordedSound : public Sound {
public:
    RecordedSound(RecordingSounds* owner, QString name) : m_owner(owner), m_name(std::move(name)) {}
    QString name() const override { return m_name; }
    void play() override
    {
        m_owner->played.append(m_name);
        m_endTick = Clock::instance().ticks() + m_owner->playTicks;
    }
    bool isPlaying() const override { return m_endTick >= 0 && Clock::instance().ticks() < m_endTick; }
    std::unique_ptr<Sound> clone() const override
    {
        if (m_owner->clonesFail)
            return nullptr;
        auto c = std::make_unique<RecordedSound>(m_owner, m_name);
        c->m_volume = m_volume;
        return c;
    }
    void setVolume(double v) override { m_volume = v; }
    double volume() const override { return m_volume; }
    int lengthMs() const override { return m_owner->playTicks * 1000 / 60; }

private:
    RecordingSounds* m_owner;
    QString m_name;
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
    const QString path = QStringLiteral(":/sounds/") + resourceName;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return nullptr;
    const int len = wavLengthMs(f.readAll());
    return std::make_unique<QtSound>(resourceName.section(QLatin1Char('.'), 0, 0),
                                     QUrl(QStringLiteral("qrc") + path), len);
}

std::unique_ptr<Sound> RecordingSounds::load(const QString& resourceName)
{
    if (missing.contains(resourceName))
        return nullptr;
    return std::make_unique<RecordedSound>(this, resourceName.section(QLatin1Char('.'), 0, 0));
}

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
