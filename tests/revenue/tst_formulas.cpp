// Formulas of the revenue cells: the arithmetic script engine, the evaluator's
// result texts, and what a typed entry is worth.
#include "TestRegistry.h"
#include "TestSupport.h"
#include "platform/ScriptEngine.h"
#include "revenue/Evaluator.h"
#include "revenue/RevenueTable.h"

#include <QTest>

using platform::ScriptEngine;
using platform::ScriptError;

namespace {

// Records what the engine reports.
class RecordingEngine : public ScriptEngine {
public:
    // Every reported error is appended, so tests can check both the count and the details of each
    // report.
    QList<ScriptError> compileErrors;
    QList<ScriptError> runtimeErrors;

protected:
    bool CompilerError(const ScriptError& e) override
    {
        compileErrors.append(e);
        return false;
    }
    void RuntimeError(const ScriptError& e) override { runtimeErrors.append(e); }
};

} // namespace

// Drives ScriptEngine directly. It checks the value and final state after Run, which inputs are
// refused at compile time, which fail only at run time, and how a changed Source or Reset leads to
// a new compile.
class ScriptEngineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arithmeticValues_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<double>("value");
        QTest::newRow("precedence") << "2+3*4" << 14.0;
        QTest::newRow("parentheses") << "(1+2)*3" << 9.0;
        // Right-associative, so 2^(3^2) = 2^9 = 512; grouping from the left would give 8^2 = 64.
        QTest::newRow("power is right-associative") << "2^3^2" << 512.0;
        // Read as -(2^2) = -4, not (-2)^2 = 4.
        QTest::newRow("sign binds below power") << "-2^2" << -4.0;
        QTest::newRow("sign after an operator") << "2*-3" << -6.0;
        QTest::newRow("plus sign") << "+7" << 7.0;
        QTest::newRow("leading point") << ".5*4" << 2.0;
        QTest::newRow("trailing point") << "5.+1" << 6.0;
        QTest::newRow("blanks between tokens") << " 1 + 2 " << 3.0;
        QTest::newRow("left-associative minus") << "10-4-3" << 3.0;
        QTest::newRow("left-associative division") << "100/10/5" << 2.0;
        // The expected result is 0 with no error reported, whereas 10^400 on its own is a
        // DomainError in runtimeErrors.
        QTest::newRow("tiny intermediate is no division by zero") << "1/10^400" << 0.0;
    }
    void arithmeticValues()
    {
        QFETCH(QString, source);
        QFETCH(double, value);
        RecordingEngine engine;
        engine.Source = source;
        // A successful run must also leave the state Complete and produce no report of either
        // kind.
        QVERIFY(engine.Run());
        QCOMPARE(engine.Result(), value);
        QCOMPARE(engine.state(), ScriptEngine::State::Complete);
        QVERIFY(engine.compileErrors.isEmpty());
        QVERIFY(engine.runtimeErrors.isEmpty());
    }

    // Nothing but arithmetic compiles: names, statements, comparisons,
    // conditionals, argument lists and exponents are all refused, with the
    // parser's code and the position of the first offending character.
    void compileErrors_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("position");
        // Position 2 is just past the last character, where more input was expected.
        QTest::newRow("operator at the end") << "2+" << int(ScriptEngine::UnexpectedEof) << 2;
        QTest::newRow("statement separator") << "1;2" << int(ScriptEngine::UnassignableToken) << 1;
        QTest::newRow("function call") << "sqrt(4)" << int(ScriptEngine::UnassignableToken) << 0;
        QTest::newRow("constant") << "2*_pi" << int(ScriptEngine::UnassignableToken) << 2;
        QTest::newRow("assignment") << "=5" << int(ScriptEngine::UnassignableToken) << 0;
        QTest::newRow("comparison") << "1<2" << int(ScriptEngine::UnassignableToken) << 1;
        QTest::newRow("conditional") << "1?2:3" << int(ScriptEngine::UnassignableToken) << 1;
        QTest::newRow("argument list") << "1,2" << int(ScriptEngine::UnassignableToken) << 1;
        // Only plain decimals are read, so the "e" at index 1 is the offending character.
        QTest::newRow("exponent form") << "1e3" << int(ScriptEngine::UnassignableToken) << 1;
        QTest::newRow("line end") << "1\n+2" << int(ScriptEngine::UnassignableToken) << 1;
        QTest::newRow("position counts characters") << "1+😀" << int(ScriptEngine::UnassignableToken) << 2;
        // With no character to point at, the position is -1.
        QTest::newRow("empty") << "" << int(ScriptEngine::EmptyExpression) << -1;
        QTest::newRow("blanks only") << "   " << int(ScriptEngine::EmptyExpression) << -1;
    }
    void compileErrors()
    {
        QFETCH(QString, source);
        QFETCH(int, code);
        QFETCH(int, position);
        RecordingEngine engine;
        engine.Source = source;
        QVERIFY(!engine.Compile());
        QCOMPARE(engine.compileErrors.size(), 1);
        QCOMPARE(engine.compileErrors.first().code, code);
        QCOMPARE(engine.compileErrors.first().position, position);
        QVERIFY(!engine.compileErrors.first().message.isEmpty());
        // Run compiles again and reports again; nothing runs.
        QVERIFY(!engine.Run());
        QCOMPARE(engine.compileErrors.size(), 2);
        QVERIFY(engine.runtimeErrors.isEmpty());
        QCOMPARE(engine.state(), ScriptEngine::State::Failed);
    }

    void parserErrorsCarryTheParserCode()
    {
        RecordingEngine engine;
        engine.Source = QStringLiteral("(1+2");
        QVERIFY(!engine.Run());
        QCOMPARE(engine.compileErrors.size(), 1);
        // An unbalanced parenthesis reports the parser's own positive code, not the
        // UnassignableToken code used for refused characters.
        QVERIFY(engine.compileErrors.first().code > 0);
        QVERIFY(engine.compileErrors.first().code != int(ScriptEngine::UnassignableToken));
    }

    void runtimeErrors_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("code");
        QTest::newRow("division by zero") << "1/0" << int(ScriptEngine::DivisionByZero);
        QTest::newRow("division by a zero expression") << "5/(2-2)" << int(ScriptEngine::DivisionByZero);
        QTest::newRow("hidden division by zero") << "1/(1/0)" << int(ScriptEngine::DivisionByZero);
        QTest::newRow("overflow to infinity") << "10^400" << int(ScriptEngine::DomainError);
        QTest::newRow("root of a negative number") << "(-8)^0.5" << int(ScriptEngine::DomainError);
    }
    void runtimeErrors()
    {
        QFETCH(QString, source);
        QFETCH(int, code);
        RecordingEngine engine;
        // A first run that succeeds gives 42, so the test can show that a later failure keeps that
        // result.
        engine.Source = QStringLiteral("6*7");
        QVERIFY(engine.Run());
        engine.Source = source;
        // These sources compile cleanly, so each error comes from evaluation alone.
        QVERIFY(engine.Compile());
        QVERIFY(!engine.Run());
        QVERIFY(engine.compileErrors.isEmpty());
        QCOMPARE(engine.runtimeErrors.size(), 1);
        QCOMPARE(engine.runtimeErrors.first().code, code);
        QCOMPARE(engine.Result(), 42.0); // the earlier value stays
    }

    // After Compile, assigning a new Source and calling Run gives 4 rather than 2, so the new text
    // is compiled. Reset returns the state to NotCompiled, and Run then compiles again by itself.
    void changedSourceIsCompiledAgain()
    {
        RecordingEngine engine;
        engine.Source = QStringLiteral("1+1");
        QVERIFY(engine.Compile());
        QCOMPARE(engine.state(), ScriptEngine::State::Compiled);
        engine.Source = QStringLiteral("2+2");
        QVERIFY(engine.Run());
        QCOMPARE(engine.Result(), 4.0);
        engine.Reset();
        QCOMPARE(engine.state(), ScriptEngine::State::NotCompiled);
        QVERIFY(engine.Run());
        QCOMPARE(engine.Result(), 4.0);
    }
};

// Checks the text that Evaluator::Eval returns, how mResult behaves after a failure, and the table
// of error texts behind ErrorCodeToString.
class EvaluatorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resultTexts_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("result");
        QTest::newRow("whole") << "12*3" << "36";
        // 1234.5*2 is exactly 2469, so no decimals are shown.
        QTest::newRow("decimal operand") << "1234.5*2" << "2469";
        QTest::newRow("fraction") << "1234.4" << "1234.4";
        QTest::newRow("negative") << "100-1600" << "-1500";
        // The text is the shortest decimal that gives back the double sum, so the binary rounding
        // error shows.
        QTest::newRow("shortest decimal") << "0.1+0.2" << "0.30000000000000004";
        QTest::newRow("large, without exponent") << "10^21" << "1000000000000000000000";
        QTest::newRow("small, without exponent") << "1/1000000" << "0.000001";
        // A fresh evaluator has an empty mResult, and a failure returns it unchanged, so these
        // rows expect "".
        QTest::newRow("does not compile") << "2+" << "";
        QTest::newRow("statement") << "1;2" << "";
        QTest::newRow("division by zero") << "1/0" << "";
    }
    void resultTexts()
    {
        QFETCH(QString, formula);
        QFETCH(QString, result);
        revenue::Evaluator evaluator;
        QCOMPARE(evaluator.mResult, QString());
        QCOMPARE(evaluator.Eval(formula), result);
    }

    void failedFormulaKeepsTheEarlierResult()
    {
        revenue::Evaluator evaluator;
        QCOMPARE(evaluator.Eval(QStringLiteral("6*7")), QStringLiteral("42"));
        // A failed compile and a failed run both return the earlier 42 instead of clearing it.
        QCOMPARE(evaluator.Eval(QStringLiteral("6*")), QStringLiteral("42"));
        QCOMPARE(evaluator.Eval(QStringLiteral("1/0")), QStringLiteral("42"));
        QCOMPARE(evaluator.Eval(QStringLiteral("1+1")), QStringLiteral("2"));
    }

    void errorTexts_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << qint64(1) << "Syntax does not make sense.";
        QTest::newRow("171") << qint64(171) << "Duplicate label.";
        QTest::newRow("86") << qint64(86) << "The keyword \"Then\" is expected after this If statement's condition.";
        QTest::newRow("88") << qint64(88) << "Constants must be defined with constant values.";
        QTest::newRow("45") << qint64(45) << "Only Boolean constants can be used with #if.";
        QTest::newRow("46 shares 45's text") << qint64(46) << "Only Boolean constants can be used with #if.";
        // The %1 and %2 placeholders come back as they are, not filled in.
        QTest::newRow("104 keeps its placeholders") << qint64(104) << "There is no (%1) block to (%2) here.";
        QTest::newRow("160 without full stop") << qint64(160) << "Only objects can be used with the Is operator";
        QTest::newRow("165 with inner quotes")
            << qint64(165) << "Declares directly into the runtime via Lib \"\" are no longer allowed.";
        // 0 and -1 are below the table, 172 is above it, and 3, 4 and 87 are gaps inside it; each
        // of these gives a null string.
        for (qint64 none : {qint64(0), qint64(-1), qint64(3), qint64(4), qint64(87), qint64(172)})
            QTest::addRow("no text for %lld", static_cast<long long>(none)) << none << QString();
    }
    void errorTexts()
    {
        QFETCH(qint64, code);
        QFETCH(QString, text);
        QCOMPARE(revenue::Evaluator::ErrorCodeToString(code), text);
        // Called twice, so a second lookup of the same code must give the same text as the first.
        QCOMPARE(revenue::Evaluator::ErrorCodeToString(code), text);
    }

    // Of the 171 codes from 1 to 171, 168 have a text, so the three empty ones are 3, 4 and 87
    // from the rows above.
    void errorTableHoldsEveryCodeButThree()
    {
        int count = 0;
        for (qint64 code = 1; code <= 171; ++code) {
            const QString t = revenue::Evaluator::ErrorCodeToString(code);
            if (t.isEmpty())
                continue;
            ++count;
            QVERIFY2(!t.contains(QLatin1Char('\n')), qPrintable(t));
            const bool fullStop = t.endsWith(QLatin1Char('.'));
            // Every text ends with a full stop except those of codes 91, 160 and 162.
            QCOMPARE(fullStop, code != 91 && code != 160 && code != 162);
        }
        QCOMPARE(count, 168);
    }
};

// What a typed amount is worth once the cell edit ends.
class EntryValueTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function, so every entry is evaluated on a freshly installed test
    // platform.
    void init() { merovant_test::installTestPlatform(); }

    void entries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("entered");
        // Here value is the formula's result (300), while entered holds the leading whole number
        // typed after the "=", here 100.
        QTest::newRow("formula") << "=100+250-50" << true << qint64(300) << qint64(100);
        QTest::newRow("decimal formula") << "=1234.5*2" << true << qint64(2469) << qint64(1234);
        // Group blanks are dropped and the comma is read as the decimal mark. 1234.4 rounds to
        // 1234, and entered stops at the decimal mark.
        QTest::newRow("group blank and decimal comma") << "1 234,4" << true << qint64(1234) << qint64(1234);
        QTest::newRow("no-break group blanks") << QString::fromUtf8("1\u00A0234\u202F567") << true << qint64(1234567)
                                               << qint64(1234567);
        QTest::newRow("plus sign dropped") << "+7" << true << qint64(7) << qint64(7);
        QTest::newRow("negative") << "-1500" << true << qint64(-1500) << qint64(-1500);
        // value rounds 2.5 away from zero to 3, while entered keeps only the whole part, 2.
        QTest::newRow("half rounds away from zero") << "2,5" << true << qint64(3) << qint64(2);
        // Likewise -0.5 rounds to -1 while entered is 0.
        QTest::newRow("negative half") << "-0.5" << true << qint64(-1) << qint64(0);
        QTest::newRow("empty") << "" << true << qint64(0) << qint64(0);
        QTest::newRow("equals sign alone") << "=" << true << qint64(0) << qint64(0);
        QTest::newRow("largest 32-bit amount") << "2147483647" << true << qint64(2147483647) << qint64(2147483647);
        QTest::newRow("smallest 32-bit amount") << "-2147483648" << true << qint64(-2147483648LL)
                                                << qint64(-2147483648LL);
        QTest::newRow("beyond 32 bits") << "3000000000" << true << qint64(3000000000) << qint64(3000000000);
        // 99999*99999 = 9999800001 is beyond 32 bits but is still accepted, and entered is the
        // first operand.
        QTest::newRow("large product") << "=99999*99999" << true << qint64(9999800001) << qint64(99999);
        QTest::newRow("negative beyond 32 bits") << "-5 000 000 000" << true << qint64(-5000000000)
                                                 << qint64(-5000000000);
        // This is 2^53 - 1, the largest whole number up to which every integer is exact in a
        // double.
        QTest::newRow("largest exact amount") << "9007199254740991" << true << qint64(9007199254740991)
                                              << qint64(9007199254740991);
        // Beyond, the evaluator's numbers skip whole values: the entry would be stored changed.
        QTest::newRow("beyond exact amounts") << "9007199254740993" << false << qint64(0) << qint64(9007199254740993);
        // The product, about 10^22, is beyond the qint64 maximum of about 9.2*10^18, so ok is
        // false and value is 0.
        QTest::newRow("result beyond 64 bits") << "=99999999999*99999999999" << false << qint64(0)
                                               << qint64(99999999999);
        QTest::newRow("formula that does not compile") << "=2+" << false << qint64(0) << qint64(2);
        // Only one leading "=" is taken, so the second one makes the formula fail.
        QTest::newRow("two equals signs") << "==5" << false << qint64(0) << qint64(0);
        // Even without "=", "1/0" is evaluated and fails as a division by zero, while entered
        // still holds the leading 1.
        QTest::newRow("division by zero") << "1/0" << false << qint64(0) << qint64(1);
        QTest::newRow("statement separator") << "=1;2" << false << qint64(0) << qint64(1);
        QTest::newRow("function call") << "=abs(-3)" << false << qint64(0) << qint64(0);
        // A line end after the formula makes the whole entry fail, so the statement after it never
        // sets anything.
        QTest::newRow("script text") << "=1\nmResult = 5" << false << qint64(0) << qint64(1);
        QTest::newRow("words") << "beaucoup" << false << qint64(0) << qint64(0);
    }
    void entries()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        QFETCH(qint64, entered);
        const revenue::EntryValue v = revenue::EvaluateEntry(typed);
        QCOMPARE(v.ok, ok);
        QCOMPARE(v.value, value);
        QCOMPARE(v.entered, entered);
    }
};

MEROVANT_TEST(ScriptEngineTest)
MEROVANT_TEST(EvaluatorTest)
MEROVANT_TEST(EntryValueTest)

#include "tst_formulas.moc"
