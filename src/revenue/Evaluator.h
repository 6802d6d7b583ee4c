#pragma once
// The formula evaluator of the revenue cells: one arithmetic formula in, the
// text of its value out. A new evaluator serves each evaluation.
#include "platform/ScriptEngine.h"

#include <QString>

namespace revenue {

class Evaluator : public platform::ScriptEngine {
public:
    // The value of the last formula that ran, as text; empty in a new
    // evaluator and kept when a later formula fails.
    QString mResult;

    // Runs expr as an arithmetic formula. Its value comes back as a plain
    // decimal text (digits, "-" and "." only: no exponent, no group separator);
    // a formula that does not compile or fails while running leaves mResult as
    // it was, which for a new evaluator is the empty text. Nothing is shown.
    QString Eval(const QString& expr);

    // The English sentence of a script compile-error code; "" for a code
    // without one.
    static QString ErrorCodeToString(qint64 code);

    // The text Eval gives a value: the shortest decimal form that reads back
    // as the same double, never with an exponent.
    static QString NumberText(double value);

protected:
    // Failures are judged by the caller from the returned text alone.
    bool CompilerError(const platform::ScriptError&) override { return false; }
    void RuntimeError(const platform::ScriptError&) override {}
};

} // namespace revenue
