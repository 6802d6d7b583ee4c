#pragma once
// The script engine behind the revenue formulas: compiles and runs one source
// text and reports its failures through two overridable events, with the
// parser's error codes and positions.
//
// Only arithmetic can run: decimal numbers written with "." (no exponent), the
// operators + - * / ^ (power, right-associative), the signs + and - before a
// number or a parenthesis, parentheses and blanks. Any other character (a
// letter, ";", ",", "=", a comparison…) is refused at compile time, so no
// name, function, variable or statement can ever be reached from a source.
// Division by zero and a result that is not a finite number are run-time
// errors.
#include <QString>

#include <memory>

namespace platform {

// One failure, as the parser describes it.
struct ScriptError {
    int code = -1;      // the parser's error code (ScriptEngine::ErrorCode values)
    int position = -1;  // 0-based character index in the source; -1 when unknown
    QString token;      // the token at fault, when there is one
    QString message;    // the parser's own English description
};

class ScriptEngine {
public:
    // The codes this engine reports itself; every other code comes from the
    // parser with the same meaning as in its documentation.
    enum ErrorCode {
        UnexpectedOperator = 0,
        UnassignableToken = 1,  // a character or token outside arithmetic
        UnexpectedEof = 2,
        EmptyExpression = 25,
        DomainError = 28,       // the result is not a finite number
        DivisionByZero = 29,
        ExpressionTooLong = 37,
    };
    enum class State { NotCompiled, Compiled, Complete, Failed };

    ScriptEngine();
    virtual ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // The text to compile. Changing it makes the next Run compile again.
    QString Source;

    // Compiles Source. False, after CompilerError, when it does not compile.
    bool Compile();
    // Compiles when needed, then evaluates. False, after CompilerError or
    // RuntimeError, when either fails; Result() then keeps its earlier value.
    bool Run();
    // The value of the last successful run (0 before any).
    double Result() const { return m_result; }
    State state() const { return m_state; }
    // Forgets the compiled form; the next Run compiles Source again.
    void Reset();

protected:
    // Called for a source that does not compile. The answer is not used; it is
    // kept so that handlers read like the engine's other clients.
    virtual bool CompilerError(const ScriptError& error);
    // Called for a failure while running a compiled source.
    virtual void RuntimeError(const ScriptError& error);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    QString m_compiledSource;
    double m_result = 0;
    State m_state = State::NotCompiled;
};

} // namespace platform
