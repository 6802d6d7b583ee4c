#include "ScriptEngine.h"

#include <QList>

#include <muParserBase.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>

namespace platform {

namespace {

// The characters a source may hold at all. Checked before the parser sees the
// text, so that the parser's own extras (conditionals, comparisons, argument
// lists) cannot be reached either.
bool arithmeticChar(char32_t c)
{
    return (c >= U'0' && c <= U'9') || c == U'.' || c == U'+' || c == U'-' || c == U'*' || c == U'/' ||
           c == U'^' || c == U'(' || c == U')' || c == U' ';
}

mu::value_type add(mu::value_type a, mu::value_type b) { return a + b; }
mu::value_type subtract(mu::value_type a, mu::value_type b) { return a - b; }
mu::value_type multiply(mu::value_type a, mu::value_type b) { return a * b; }
mu::value_type divide(mu::value_type a, mu::value_type b)
{
    if (b == 0)
        throw mu::ParserError(mu::ecDIV_BY_ZERO, "/", std::string(), -1);
    return a / b;
}
mu::value_type power(mu::value_type a, mu::value_type b) { return std::pow(a, b); }
mu::value_type negate(mu::value_type a) { return -a; }
mu::value_type keep(mu::value_type a) { return a; }

// A decimal number: digits with at most one ".", at least one digit, no sign
// (signs are operators) and no exponent.
int readNumber(const mu::char_type* expr, int* pos, mu::value_type* value)
{
    const char* end = expr;
    int digits = 0;
    bool point = false;
    for (;; ++end) {
        if (*end >= '0' && *end <= '9')
            ++digits;
        else if (*end == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return 0;
    // from_chars wants a digit before the point.
    std::string text(expr, end);
    if (text.front() == '.')
        text.insert(text.begin(), '0');
    double v = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::fixed);
    if (ec != std::errc() || ptr != text.data() + text.size())
        return 0;
    *value = v;
    *pos += int(end - expr);
    return 1;
}

// The parser with nothing but arithmetic defined: no functions, constants or
// variables, and the built-in operator set (which brings comparisons, logic
// and assignment) replaced by the five arithmetic operators.
class ArithmeticParser : public mu::ParserBase {
public:
    ArithmeticParser()
    {
        AddValIdent(readNumber);
        InitCharSets();
        InitFun();
        InitConst();
        InitOprt();
        // Folding constants would run the operators while compiling; a
        // division by zero must be a run-time error.
        EnableOptimizer(false);
    }

protected:
    void InitCharSets() override
    {
        DefineNameChars("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_");
        DefineOprtChars("+-*/^");
        DefineInfixOprtChars("+-");
    }
    void InitFun() override {}
    void InitConst() override {}
    void InitOprt() override
    {
        EnableBuiltInOprt(false);
        DefineInfixOprt("-", negate, mu::prINFIX, false);
        DefineInfixOprt("+", keep, mu::prINFIX, false);
        DefineOprt("+", add, mu::prADD_SUB, mu::oaLEFT, false);
        DefineOprt("-", subtract, mu::prADD_SUB, mu::oaLEFT, false);
        DefineOprt("*", multiply, mu::prMUL_DIV, mu::oaLEFT, false);
        DefineOprt("/", divide, mu::prMUL_DIV, mu::oaLEFT, false);
        DefineOprt("^", power, mu::prPOW, mu::oaRIGHT, false);
    }
};

// The parser sees the source as accepted above (ASCII only), with one blank of
// its own appended: its positions are character positions, the end at most.
ScriptError fromParser(const mu::ParserError& e, const QString& source)
{
    ScriptError err;
    err.code = int(e.GetCode());
    err.position = std::min(e.GetPos(), int(source.size()));
    err.token = QString::fromStdString(e.GetToken());
    err.message = QString::fromStdString(e.GetMsg());
    return err;
}

ScriptError ownError(int code, int position, const QString& token, const QString& message)
{
    ScriptError err;
    err.code = code;
    err.position = position;
    err.token = token;
    err.message = message;
    return err;
}

} // namespace

struct ScriptEngine::Impl {
    ArithmeticParser parser;
};

ScriptEngine::ScriptEngine() : m_impl(std::make_unique<Impl>()) {}
ScriptEngine::~ScriptEngine() = default;

bool ScriptEngine::CompilerError(const ScriptError&) { return false; }
void ScriptEngine::RuntimeError(const ScriptError&) {}

void ScriptEngine::Reset()
{
    m_compiledSource.clear();
    m_state = State::NotCompiled;
}

bool ScriptEngine::Compile()
{
    m_compiledSource.clear();
    m_state = State::Failed;

    // Positions count characters (code points), as everywhere in the program.
    int position = 0;
    bool anything = false;
    for (const char32_t c : Source.toUcs4()) {
        if (!arithmeticChar(c)) {
            const QString token = QString::fromUcs4(&c, 1);
            CompilerError(ownError(UnassignableToken, position, token,
                                   QStringLiteral("Unexpected token \"%1\" found at position %2.").arg(token).arg(position)));
            return false;
        }
        anything = anything || c != U' ';
        ++position;
    }
    if (!anything) {
        CompilerError(ownError(EmptyExpression, -1, QString(), QStringLiteral("Formula is empty.")));
        return false;
    }

    try {
        m_impl->parser.SetExpr(Source.toStdString());
        m_impl->parser.GetUsedVar(); // reads every token and builds the program without running it
    } catch (const mu::ParserError& e) {
        CompilerError(fromParser(e, Source));
        return false;
    } catch (const std::exception& e) {
        CompilerError(ownError(int(mu::ecINTERNAL_ERROR), -1, QString(), QString::fromLocal8Bit(e.what())));
        return false;
    }
    m_compiledSource = Source;
    m_state = State::Compiled;
    return true;
}

bool ScriptEngine::Run()
{
    if (m_state == State::NotCompiled || m_state == State::Failed || m_compiledSource != Source) {
        if (!Compile())
            return false;
    }
    double value = 0;
    try {
        value = m_impl->parser.Eval();
    } catch (const mu::ParserError& e) {
        m_state = State::Failed;
        RuntimeError(fromParser(e, Source));
        return false;
    } catch (const std::exception& e) {
        m_state = State::Failed;
        RuntimeError(ownError(int(mu::ecINTERNAL_ERROR), -1, QString(), QString::fromLocal8Bit(e.what())));
        return false;
    }
    if (!std::isfinite(value)) {
        m_state = State::Failed;
        RuntimeError(ownError(DomainError, -1, QString(), QStringLiteral("The result is not a finite number.")));
        return false;
    }
    m_result = value;
    m_state = State::Complete;
    return true;
}

} // namespace platform
