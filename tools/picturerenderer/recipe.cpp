/*
 * Splits a recipe on ';' into steps, then each step on whitespace into a verb followed by tokens.
 * Each token is sorted into options (key=value), flags (one of four known words) or positional
 * args, which keep their order. Options and flags may be mixed in among the args.
 */
#include "tools/picturerenderer/recipe.h"

#include <QRegularExpression>

namespace picturerenderer {

namespace {

const QStringList& knownFlags()
{
    // Any other bare word, such as a colour or number, becomes a positional argument.
    static const QStringList flags = {QStringLiteral("smooth"), QStringLiteral("flip"),
                                      QStringLiteral("bold"), QStringLiteral("vflip")};
    return flags;
}

} // namespace

QList<RecipeStep> parseRecipe(const QString& recipe)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QList<RecipeStep> steps;
    // A trailing ';' or ";;" leaves an empty part, which throws below.
    const QStringList parts = recipe.split(QLatin1Char(';'));
    for (const QString& part : parts) {
        const QString trimmed = part.trimmed();
        if (trimmed.isEmpty())
            throw RecipeError(QStringLiteral("empty step in \"%1\"").arg(recipe));
        const QStringList tokens = trimmed.split(spaces, Qt::SkipEmptyParts);
        RecipeStep step;
        step.text = trimmed;
        step.verb = tokens.first();
        for (qsizetype i = 1; i < tokens.size(); ++i) {
            const QString& t = tokens.at(i);
            const qsizetype eq = t.indexOf(QLatin1Char('='));
            // eq > 0 makes "=x" an arg, not an option. A repeated key keeps the last value.
            // "ellipse 50 50 40 30 fill=#fff smooth" gives args 50 50 40 30, option fill and flag
            // smooth.
            if (eq > 0)
                step.options.insert(t.left(eq), t.mid(eq + 1));
            else if (knownFlags().contains(t))
                step.flags.append(t);
            else
                step.args.append(t);
        }
        steps.append(step);
    }
    return steps;
}

} // namespace picturerenderer
