#include "TestSupport.h"

#include <memory>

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
    platform::Clock::setInstance(nullptr);
    Fncts::ResetSounds();
    Fncts::ResetFlags();
    current() = std::move(fresh);
    return *current();
}

TestPlatform& testPlatform()
{
    if (!current())
        installTestPlatform();
    return *current();
}

} // namespace merovant_test
