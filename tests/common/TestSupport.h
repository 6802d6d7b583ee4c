#pragma once
// Fakes of the platform layer that every test starts from.
#include "platform/Dialogs.h"
#include "platform/Services.h"
#include "platform/Sounds.h"

namespace merovant_test {

// A bound for a wait whose outcome is "it arrives": long enough that no busy
// machine misses it, spent only by a test that fails anyway.
inline constexpr int kArrivesMs = 120000;

struct TestPlatform {
    platform::ScriptedDialogs dialogs;
    platform::FakeKeys keys;
    platform::RecordingSounds sounds;
    platform::FakeClipboard clipboard;
    platform::RecordingDesktop desktop;
};

// Installs fresh fakes (dialogs, keys, sounds, clipboard, desktop) and returns
// them. The real clock stays unless a test installs a FakeClock itself. Program
// flags are reset and loaded sounds forgotten.
TestPlatform& installTestPlatform();

// Lets file writes beyond `bytes` fail for as long as it lives (a full disk).
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long long m_savedCur = 0, m_savedMax = 0;
    void (*m_oldHandler)(int) = nullptr;
};
// Gives up the super-user's override of file permissions (CAP_DAC_OVERRIDE
// and CAP_DAC_READ_SEARCH) in the calling thread's effective set, and so in
// every thread started after it: a test run as root then meets a read-only
// file or folder as an ordinary user does, and a write that ignores the
// file's permissions shows. They stay permitted, so that a program a test
// starts (chattr, htpasswd) runs with all of root's rights. Call it before
// any thread starts. False when the system refused.
bool dropFileOverride();
// Whether the calling thread may still write any file whatever its permissions.
bool fileOverrideHeld();

// While it lives, the calling thread holds that override again where the
// process may (run as root): for a test of what the super-user meets.
class FileOverride {
public:
    FileOverride();
    ~FileOverride();
    FileOverride(const FileOverride&) = delete;
    FileOverride& operator=(const FileOverride&) = delete;
    bool held() const { return m_raised; }

private:
    bool m_raised = false;
};

// Frees what holds Qt objects in statics, before the application object ends.
void releaseBeforeExit();
TestPlatform& testPlatform();

} // namespace merovant_test
