/*
 * Each MEROVANT_TEST use appends a class name and a factory to one shared list during static
 * initialization; the test main later builds and runs each class in turn.
 */
#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <vector>

namespace merovant_test {

using Factory = std::function<std::unique_ptr<QObject>()>;

struct Entry {
    const char* name;
    Factory make;
};

// A function-local static, so the list exists before any registering initializer in another file
// uses it.
std::vector<Entry>& registry();

inline int registerTest(const char* name, Factory f)
{
    registry().push_back({name, std::move(f)});
    return 0;
}

} // namespace merovant_test

// Registers a QObject test class with the folder's test executable.
#define MEROVANT_TEST(Class)                                                                  \
    static const int merovant_registered_##Class = ::merovant_test::registerTest(             \
        #Class, [] { return std::unique_ptr<QObject>(new Class); });
