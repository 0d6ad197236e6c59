#include "widgets/shell/browsernameinput.h"

#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/em_js.h>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <string>

// clang-format off
// Makes the page's text box, hidden until it is placed (one only: an older one goes). Its text
// goes to the program as it changes, but not while the pupil is still composing it with an input
// method; Enter there (not the Enter that ends a composition) goes as Enter.
EM_JS(void, nibnib_name_input_make, (const char* placeholder, const char* label), {
    var old = document.getElementById("nibnib-name-input");
    if (old)
        old.remove();
    var input = document.createElement("input");
    input.id = "nibnib-name-input";
    input.type = "text";
    input.autocomplete = "off";
    input.spellcheck = false;
    input.placeholder = UTF8ToString(placeholder);
    input.setAttribute("aria-label", UTF8ToString(label));
    input.style.cssText = "position: fixed; display: none; box-sizing: border-box; margin: 0;"
        + " border: none; outline: none; padding: 0 2px; background: #fff; color: #000;"
        + " font-family: sans-serif; z-index: 10;";
    input.nibnibComposing = false;
    input.addEventListener("compositionstart", function() { input.nibnibComposing = true; });
    input.addEventListener("compositionend", function() {
        input.nibnibComposing = false;
        Module.nibnibNameText(input.value);
    });
    input.addEventListener("input", function(e) {
        if (!e.isComposing && !input.nibnibComposing)
            Module.nibnibNameText(input.value);
    });
    input.addEventListener("keydown", function(e) {
        if (e.key !== "Enter" || e.isComposing || input.nibnibComposing || e.keyCode === 229)
            return;
        e.preventDefault();
        Module.nibnibNameText(input.value);
        Module.nibnibNameEnter();
    });
    document.body.appendChild(input);
});

// Shows the text box at x, y (CSS pixels from the top left corner of Qt's canvas) or hides it.
EM_JS(void, nibnib_name_input_place, (int shown, int x, int y, int width, int height, int fontPixels), {
    var input = document.getElementById("nibnib-name-input");
    if (!input)
        return;
    if (!shown) {
        if (document.activeElement === input)
            input.blur();
        input.style.display = "none";
        return;
    }
    var canvas = document.getElementById("qtcanvas") || document.querySelector("canvas");
    var page = canvas ? canvas.getBoundingClientRect() : { left: 0, top: 0 };
    input.style.left = (page.left + x) + "px";
    input.style.top = (page.top + y) + "px";
    input.style.width = width + "px";
    input.style.height = height + "px";
    input.style.fontSize = fontPixels + "px";
    input.style.display = "block";
});

// The program's text into the box, unless the pupil is composing there.
EM_JS(void, nibnib_name_input_set, (const char* text), {
    var input = document.getElementById("nibnib-name-input");
    var value = UTF8ToString(text);
    if (input && !input.nibnibComposing && input.value !== value)
        input.value = value;
});

EM_JS(void, nibnib_name_input_remove, (), {
    var input = document.getElementById("nibnib-name-input");
    if (input)
        input.remove();
});
// clang-format on

namespace nibnib {

namespace {

// The one box the page's text box stands for.
BrowserNameInput* g_input = nullptr;

void pageNameText(const std::string& text)
{
    if (g_input)
        g_input->takeText(QString::fromStdString(text));
}

void pageNameEnter()
{
    if (g_input)
        g_input->takeEnter();
}

void showInBox(const QString& text)
{
    nibnib_name_input_set(text.toUtf8().constData());
}

} // namespace

BrowserNameInput::BrowserNameInput(QComboBox* box) : QObject(box), m_box(box), m_line(box->lineEdit())
{
    g_input = this;
    const QString placeholder = m_line ? m_line->placeholderText() : QString();
    nibnib_name_input_make(placeholder.toUtf8().constData(), box->accessibleName().toUtf8().constData());
    if (m_line) {
        showInBox(m_line->text());
        connect(m_line, &QLineEdit::textChanged, this, &showInBox);
    }
    // Any window shown, hidden, moved or raised may uncover or cover the box; so may the page.
    qApp->installEventFilter(this);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, &BrowserNameInput::placeSoon);
    placeSoon();
}

BrowserNameInput::~BrowserNameInput()
{
    if (g_input == this) {
        g_input = nullptr;
        nibnib_name_input_remove();
    }
}

void BrowserNameInput::takeText(const QString& text)
{
    if (!m_line || text == m_line->text())
        return;
    // The whole line is replaced as an input method replaces text it has composed: the line takes
    // it as typing, with its own checks.
    m_line->deselect();
    QInputMethodEvent input;
    input.setCommitString(text, -m_line->cursorPosition(), int(m_line->text().size()));
    QCoreApplication::sendEvent(m_line, &input);
    // What the line did not take leaves the page's box too.
    showInBox(m_line->text());
}

void BrowserNameInput::takeEnter()
{
    if (!m_line)
        return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(m_line, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(m_line, &release);
}

bool BrowserNameInput::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::WindowStateChange:
    case QEvent::EnabledChange:
    case QEvent::ReadOnlyChange:
    case QEvent::FontChange:
        if (const auto* widget = qobject_cast<QWidget*>(watched)) {
            if (widget->isWindow() || (m_line && (widget == m_line || widget->isAncestorOf(m_line))))
                placeSoon();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Once the event that moved something is done and its geometry is final.
void BrowserNameInput::placeSoon()
{
    if (m_placing)
        return;
    m_placing = true;
    QTimer::singleShot(0, this, [this] {
        m_placing = false;
        place();
    });
}

void BrowserNameInput::place()
{
    if (!m_line || !uncovered()) {
        nibnib_name_input_place(0, 0, 0, 0, 0, 0);
        return;
    }
    const QScreen* screen = m_line->screen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    const QPoint at = m_line->mapToGlobal(QPoint(0, 0)) - origin;
    nibnib_name_input_place(1, at.x(), at.y(), m_line->width(), m_line->height(),
                            QFontInfo(m_line->font()).pixelSize());
}

// The line is shown, takes typing, and no other window, menu or list lies over any of it.
bool BrowserNameInput::uncovered() const
{
    if (!m_line->isVisible() || !m_line->isEnabled() || m_line->isReadOnly())
        return false;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    const QWidget* window = m_line->window();
    const QRect area(m_line->mapToGlobal(QPoint(0, 0)), m_line->size());
    for (const QPoint corner :
         {area.center(), area.topLeft(), area.topRight(), area.bottomLeft(), area.bottomRight()}) {
        if (QApplication::topLevelAt(corner) != window)
            return false;
    }
    return true;
}

} // namespace nibnib

EMSCRIPTEN_BINDINGS(nibnib_name_input)
{
    emscripten::function("nibnibNameText", &nibnib::pageNameText);
    emscripten::function("nibnibNameEnter", &nibnib::pageNameEnter);
}
