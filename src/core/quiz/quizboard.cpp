/*
 * Builds, on first use, the caption list that each quiz level's targets carry, in target order,
 * and returns the list for the asked level.
 */
#include "core/quiz/quizboard.h"

#include "core/catalogue/nutrientgroups.h"

namespace nibnib {

const QStringList& targetCaptions(QuizLevel level)
{
    static const QStringList novice = [] {
        QStringList captions;
        for (int kind = 0; kind < ClassCount; ++kind)
            captions.append(nutrientClass(kind)->quizCaption.toString());
        return captions;
    }();
    // Groups are numbered from 1, so advanced caption k belongs to group k + 1, as
    // firstGroupOfTarget expects.
    static const QStringList advanced = [] {
        QStringList captions;
        for (int group = 1; group <= GroupCount; ++group)
            captions.append(nutrientGroup(group)->quizCaption.toString());
        return captions;
    }();
    return level == QuizLevel::Novice ? novice : advanced;
}

} // namespace nibnib
