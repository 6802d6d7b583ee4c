#pragma once
// Named sounds and the system beep. A Sound can be started, asked whether it is
// still playing, cloned (to sound over itself) and given a volume.
#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

class Sound {
public:
    virtual ~Sound() = default;
    virtual QString name() const = 0;
    virtual void play() = 0;
    virtual bool isPlaying() const = 0;
    virtual std::unique_ptr<Sound> clone() const = 0; // nullptr when no copy can be made
    virtual void setVolume(double v) = 0;             // 0.0 .. 1.0
    virtual double volume() const = 0;
    virtual int lengthMs() const = 0;                 // 0 when unknown
};

class Sounds {
public:
    virtual ~Sounds() = default;
    virtual void beep() = 0;
    // The sound resource of that file name ("Bip.wav"), or nullptr.
    virtual std::unique_ptr<Sound> load(const QString& resourceName) = 0;

    static Sounds& instance();
    static void setInstance(Sounds* s); // no ownership; nullptr restores the real one
};

// Plays the resources under ":/sounds/" with Qt Multimedia. A sound that cannot
// be played (no audio device) reports that it is not playing.
class QtSounds : public Sounds {
public:
    void beep() override;
    std::unique_ptr<Sound> load(const QString& resourceName) override;
};

// Records what would have been heard. A started sound "plays" until the test
// calls finishAll() or for playTicks of the installed Clock.
class RecordingSounds : public Sounds {
public:
    int beeps = 0;
    QStringList played;          // names, in order, copies included
    QStringList missing;         // resource names that load() refuses
    int playTicks = 0;           // 0: a sound ends as soon as it starts
    bool clonesFail = false;

    void beep() override { ++beeps; }
    std::unique_ptr<Sound> load(const QString& resourceName) override;
};

// Duration in milliseconds of a PCM WAV held in memory; 0 when unreadable.
int wavLengthMs(const QByteArray& wav);

} // namespace platform
