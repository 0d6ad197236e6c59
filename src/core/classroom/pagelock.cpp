/*
 * Keeps track of which tab pages can be chosen and which one is current. Sign-in and sign-out open
 * or close the pupil's pages. Opening any page but the introduction disables every other page. A
 * finish button enables the pages it is given and goes back to the introduction.
 */
#include "core/classroom/pagelock.h"

namespace nibnib {

bool PageLock::openPage(int page)
{
    if (page < 0 || page >= PageCount || !enabled[page])
        return false;
    current = page;
    // The introduction locks nothing, so every page that was enabled stays enabled.
    if (current == PageIntro)
        return true;
    for (int i = 0; i < PageCount; ++i)
        enabled[i] = i == current;
    return true;
}

void PageLock::closePupilPages()
{
    for (const int page : {PageNoviceQuiz, PageQuiz, PageBestMenu})
        enabled[page] = false;
}

void PageLock::openPupilPages()
{
    for (const int page : {PageNoviceQuiz, PageQuiz, PageBestMenu})
        enabled[page] = true;
}

void PageLock::signOut()
{
    enabled[PageIntro] = true;
    closePupilPages();
    current = PageIntro;
}

void PageLock::finish(std::initializer_list<int> pages)
{
    for (const int p : pages)
        enabled[p] = true;
    current = PageIntro;
}

} // namespace nibnib
