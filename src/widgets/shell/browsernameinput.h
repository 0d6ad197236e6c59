#pragma once
// The browser build's name box: Qt for WebAssembly 6.4 takes no text composed with an input method
// (kana to kanji on a tablet or a Chromebook), so the page's own text box lies over the line of
// the sign-in name box, at its place and size, while nothing else of the program covers it. What
// the pupil types there reaches the line as an input method's text does, so the program sees it
// as typing; Enter there is Enter in the line (the sign-in button is pressed).

#include <QObject>
#include <QPointer>

class QComboBox;
class QLineEdit;

namespace nibnib {

class BrowserNameInput : public QObject
{
public:
    // Lies over the box's line for as long as the box lives (it is the box's child).
    explicit BrowserNameInput(QComboBox* box);
    ~BrowserNameInput() override;

    // The page's text box changed (`text` is all of it) or took Enter: from the page.
    void takeText(const QString& text);
    void takeEnter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeSoon();
    void place();
    bool uncovered() const;

    QPointer<QComboBox> m_box;
    QPointer<QLineEdit> m_line;
    bool m_placing = false;
};

} // namespace nibnib
