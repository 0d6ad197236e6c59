#pragma once
// Which pages of the tab control can be chosen, and which one is current. The pupil's pages (the
// two quizzes and the best menu) open at sign-in; a page other than the introduction keeps the
// pupil on it until its finish button.

#include <array>
#include <initializer_list>

namespace nibnib {

inline constexpr int PageCount = 4;
enum Page
{
    PageIntro = 0,
    PageNoviceQuiz = 1,
    PageQuiz = 2,
    PageBestMenu = 3
};

struct PageLock
{
    std::array<bool, PageCount> enabled{true, false, false, false};
    int current = PageIntro;

    // Makes an enabled page current; any page but the introduction then locks the others.
    // False (nothing changes) for a page that is closed or does not exist.
    bool openPage(int page);
    void closePupilPages();
    void openPupilPages();
    // Nobody is signed in: the introduction page is current and the pupil's pages are closed.
    void signOut();
    // A finish button: enables the given pages and returns to the introduction page.
    void finish(std::initializer_list<int> pages);
};

} // namespace nibnib
