// Runs every test class registered in this executable. "-class Name" picks one
// class; every other argument goes to QTest (e.g. a test function name).
#include "TestRegistry.h"
#include "TestSupport.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>

namespace merovant_test {
std::vector<Entry>& registry()
{
    static std::vector<Entry> r;
    return r;
}
} // namespace merovant_test

int main(int argc, char** argv)
{
    // Before the application starts its threads: each inherits its creator's.
    if (!merovant_test::dropFileOverride()) {
        std::fprintf(stderr, "cannot give up the super-user's override of file permissions\n");
        return 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    merovant_test::installTestPlatform();

    QStringList args = app.arguments();
    QString only;
    int i = args.indexOf(QStringLiteral("-class"));
    if (i > 0 && i + 1 < args.size()) {
        only = args.at(i + 1);
        args.remove(i, 2);
    }
    int failures = 0, ran = 0;
    for (auto& e : merovant_test::registry()) {
        if (!only.isEmpty() && only != QLatin1String(e.name))
            continue;
        auto obj = e.make();
        merovant_test::installTestPlatform(); // each class starts from clean fakes
        failures += QTest::qExec(obj.get(), args);
        ++ran;
    }
    merovant_test::releaseBeforeExit();
    std::printf("%d test classes run, %d failed functions\n", ran, failures);
    return failures == 0 && ran > 0 ? 0 : 1;
}
