#pragma once
// Which pages of the tab control can be chosen, and which one is current.

#include <array>

namespace nibnib {

inline constexpr int PageCount = 4;
enum Page { PageIntro = 0, PageNoviceQuiz = 1, PageQuiz = 2, PageBestMenu = 3 };

struct PageLock
{
    std::array<bool, PageCount> enabled{true, false, false, false};
    int current = PageIntro;

    // Runs whenever the current page changes: a page other than the introduction keeps the
    // pupil on it until its finish button.
    void NibnibSSTab_Click();
    void setEnabled(int page, bool on) { enabled[page] = on; }
    // A finish button: enables the given pages and returns to the introduction page.
    void finish(std::initializer_list<int> pages);
};

} // namespace nibnib
