/*
 * Entering any page but the introduction disables every other tab until a finish button re-enables
 * the pages it lists.
 */
#include "pagelock.h"

namespace nibnib {

void PageLock::NibnibSSTab_Click()
{
    if (current == PageIntro)
        return;
    for (int i = 0; i < PageCount; ++i)
        enabled[i] = i == current;
}

void PageLock::finish(std::initializer_list<int> pages)
{
    for (const int p : pages)
        enabled[p] = true;
    current = PageIntro;
}

} // namespace nibnib
