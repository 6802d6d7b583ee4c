#pragma once
// A small file system of its own, mounted for as long as it lives: a disk that
// fills up, or takes no write at all. Mounting one takes the system
// administrator's rights; without them mounted() is false and the test skips.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace merovant_test {

class SmallDisk {
public:
    static constexpr int kPages = 16;
    static constexpr int kPage = 4096;

    explicit SmallDisk(const QString& at)
        : m_path(at)
    {
        QDir().mkpath(at);
        const QByteArray options = "size=" + QByteArray::number(kPages * kPage) + ",mode=0755";
        m_mounted = ::mount("merovant-test", native().constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(native().constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const QString& path() const { return m_path; }

    // Fills the disk with a file of its own but for freePages pages.
    bool fill(int freePages)
    {
        const int fd = ::open((native() + "/filler").constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray page(kPage, 'f');
        qint64 size = 0;
        while (::write(fd, page.constData(), kPage) == kPage)
            size += kPage;
        const bool full = errno == ENOSPC && ::ftruncate(fd, size - qint64(freePages) * kPage) == 0;
        ::close(fd);
        return full;
    }
    bool makeReadOnly()
    {
        return ::mount(nullptr, native().constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray native() const { return QFile::encodeName(m_path); }
    QString m_path;
    bool m_mounted = false;
};

} // namespace merovant_test
