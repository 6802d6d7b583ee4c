/*
 * Installs a fresh set of platform fakes, kept alive by one static owner, and offers scoped
 * helpers: a soft file-size limit under which writes fail instead of ending the process, and
 * raising or dropping the thread's file-permission override through capget and capset.
 */
#include "TestSupport.h"

#include <csignal>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <memory>
#include <sys/resource.h>

// Resets from the core library, declared here so that the common test code does
// not depend on more than the platform library at compile time.
namespace Fncts {
void ResetFlags();
void ResetSounds();
} // namespace Fncts

namespace merovant_test {

namespace {
std::unique_ptr<TestPlatform>& current()
{
    static std::unique_ptr<TestPlatform> p;
    return p;
}
} // namespace

TestPlatform& installTestPlatform()
{
    auto fresh = std::make_unique<TestPlatform>();
    platform::Dialogs::setInstance(&fresh->dialogs);
    platform::Keys::setInstance(&fresh->keys);
    platform::Sounds::setInstance(&fresh->sounds);
    platform::Clipboard::setInstance(&fresh->clipboard);
    platform::Desktop::setInstance(&fresh->desktop);
    // Drops any clock a previous test installed.
    platform::Clock::setInstance(nullptr);
    Fncts::ResetSounds();
    Fncts::ResetFlags();
    // Replacing the owner destroys the previous fakes only now, after every service already points
    // at the new ones.
    current() = std::move(fresh);
    return *current();
}

void releaseBeforeExit()
{
    Fncts::ResetSounds();
    platform::Sounds::setInstance(nullptr);
}

// Installs a set on first use, so a test may ask for the fakes without calling installTestPlatform
// itself.
TestPlatform& testPlatform()
{
    if (!current())
        installTestPlatform();
    return *current();
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes)
{
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    m_savedCur = saved.rlim_cur;
    m_savedMax = saved.rlim_max;
    // Ignoring SIGXFSZ turns a write past the limit into a failed call rather than a signal that
    // ends the process.
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes; the hard limit stays, so the destructor can raise the soft one
    // back.
    rlimit lim = saved;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit saved{rlim_t(m_savedCur), rlim_t(m_savedMax)};
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, m_oldHandler);
}

namespace {
// Both capabilities are numbered below 32, so they sit in data[0], the word for capabilities 0 to
// 31.
constexpr quint32 kOverrideBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool readCapabilities(__user_cap_header_struct& head, __user_cap_data_struct (&data)[2])
{
    head = {_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &head, data) == 0;
}
} // namespace

namespace {
// Sets the override bits of the calling thread's effective set; false when
// the system refused (they are not permitted).
bool setFileOverride(bool on)
{
    __user_cap_header_struct head;
    __user_cap_data_struct data[2];
    if (!readCapabilities(head, data))
        return false;
    if (on) {
        // Raising needs both bits permitted; otherwise it fails without a system call.
        if ((data[0].permitted & kOverrideBits) != kOverrideBits)
            return false;
        data[0].effective |= kOverrideBits;
    } else {
        // Already dropped: succeeds without a system call.
        if ((data[0].effective & kOverrideBits) == 0)
            return true;
        data[0].effective &= ~kOverrideBits;
    }
    // The outcome is checked afterwards, though fileOverrideHeld looks at CAP_DAC_OVERRIDE alone.
    return ::syscall(SYS_capset, &head, data) == 0 && fileOverrideHeld() == on;
}
} // namespace

bool dropFileOverride() { return setFileOverride(false); }

// m_raised records success, so the destructor drops only what this object raised.
FileOverride::FileOverride() : m_raised(setFileOverride(true)) {}

FileOverride::~FileOverride()
{
    if (m_raised)
        setFileOverride(false);
}

bool fileOverrideHeld()
{
    __user_cap_header_struct head;
    __user_cap_data_struct data[2];
    return readCapabilities(head, data) && (data[0].effective & (1u << CAP_DAC_OVERRIDE)) != 0;
}

} // namespace merovant_test
