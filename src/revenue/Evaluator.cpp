#include "Evaluator.h"

#include <QLocale>

namespace revenue {

QString Evaluator::NumberText(double value)
{
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString Evaluator::Eval(const QString& expr)
{
    // The formula is the whole source: it is never pasted into a larger
    // program, so nothing typed into a cell can become a statement.
    Source = expr;
    if (Run())
        mResult = NumberText(Result());
    return mResult;
}

} // namespace revenue
