#pragma once
// A folder shared by several users, as /tmp is: another user's, writable by
// all and sticky, so that no user may replace or remove a file of another
// user's in it, even one it may write. Setting one up gives files away, which
// takes the super-user's rights; while it lives, the calling thread also
// gives up the super-user's right to replace anyone's file there (CAP_FOWNER),
// so that it meets the folder as an ordinary user does. Without those rights
// ok() is false and the test skips.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace merovant_test {

class SharedFolder {
public:
    // A user no test runs as.
    static constexpr uid_t kOtherUser = 4242;

    // Makes the existing folder at path the other user's, writable by all
    // and sticky.
    explicit SharedFolder(const QString& path)
    {
        m_ok = ::geteuid() == 0 && give(path, 01777) && setOwnerOverride(false);
    }
    ~SharedFolder()
    {
        if (m_ok)
            setOwnerOverride(true);
    }
    SharedFolder(const SharedFolder&) = delete;
    SharedFolder& operator=(const SharedFolder&) = delete;

    bool ok() const { return m_ok; }

    // The file (in the folder) given to the other user, writable by all: this
    // user may write it, but not put another file in its place.
    bool giveAway(const QString& file) const { return m_ok && give(file, 0666); }

private:
    // The mode first: once the file is another's, only its owner may set it.
    static bool give(const QString& path, mode_t mode)
    {
        const QByteArray native = QFile::encodeName(path);
        return ::chmod(native.constData(), mode) == 0 && ::chown(native.constData(), kOtherUser, gid_t(-1)) == 0;
    }

    // Sets CAP_FOWNER in the calling thread's effective set; it stays
    // permitted, so that it can be raised again.
    static bool setOwnerOverride(bool on)
    {
        __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2];
        if (::syscall(SYS_capget, &head, data) != 0)
            return false;
        constexpr quint32 bit = 1u << CAP_FOWNER;
        if (on)
            data[0].effective |= bit & data[0].permitted;
        else
            data[0].effective &= ~bit;
        return ::syscall(SYS_capset, &head, data) == 0;
    }

    bool m_ok = false;
};

} // namespace merovant_test
