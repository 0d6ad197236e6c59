#include "widgets/shell/intropage.h"

#include "core/catalogue/foodcatalogue.h"
#include "core/catalogue/introlayout.h"
#include "core/catalogue/nutrientgroups.h"
#include "core/classroom/classroom.h"
#include "pictures/picturelookup.h"
#include "widgets/shell/filledshape.h"
#include "widgets/shell/uiutil.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#ifdef Q_OS_WASM
#include "widgets/shell/browsernameinput.h"
#endif

namespace nibnib {

IntroPage::IntroPage(Classroom& classroom, QWidget* parent) : QWidget(parent), m_classroom(classroom)
{
    setObjectName(QStringLiteral("NibnibIntroPage"));

    for (const IntroGroupBox& box : IntroLayout::Boxes) {
        auto* shape =
            new FilledShape(rgbColour(nutrientGroup(box.group)->colour), QColor(0x40, 0x40, 0x40), this);
        shape->setObjectName(indexedName("NibnibIniShape", box.shapeIndex));
        shape->setGeometry(tabPageRect(box.box));
        auto* caption = new QLabel(nutrientGroup(box.group)->introCaption.toString(), this);
        caption->setObjectName(indexedName("NibnibIniLabel", box.captionIndex));
        // The caption grows to its text so nothing is cut off; it stays inside its box.
        QRect rect = tabPageRect(box.caption);
        rect.setWidth(std::max(rect.width(), caption->sizeHint().width()));
        caption->setGeometry(rect);
    }
    for (const IntroHeading& heading : IntroLayout::Headings) {
        const NutrientClass* kind = nutrientClass(heading.classNumber);
        auto* label = new QLabel(kind->introCaption.toString(), this);
        label->setObjectName(indexedName("NibnibIniLabel", heading.labelIndex));
        QRect rect = tabPageRect(heading.rect);
        rect.setWidth(std::max(rect.width(), label->sizeHint().width()));
        label->setGeometry(rect);
        setTextColour(label, kind->introHeadingColour);
    }
    for (int slot = 0; slot < int(IntroLayout::Slots.size()); ++slot) {
        const IntroFoodSlot& s = IntroLayout::Slots[slot];
        auto* image = new QLabel(this);
        image->setObjectName(indexedName("NibnibIniImage", slot));
        image->move(tabPagePoint(s.pictureLeft, s.pictureTop));
        auto* name = new QLabel(QStringLiteral("Label1"), this);
        name->setObjectName(indexedName("NibnibIniFoodLabel", slot));
        name->setGeometry(tabPageRect(
            {s.labelLeft, s.labelTop, IntroLayout::FoodLabelWidth, IntroLayout::FoodLabelHeight}));
    }

    auto* nameLabel = new QLabel(QStringLiteral("氏名を入れます"), this);
    nameLabel->setObjectName(QStringLiteral("NibnibIniNameLabel"));
    nameLabel->setGeometry(tabPageRect({5880, 6720, 1215, 255}));
    auto* decoration = new QLabel(this);
    decoration->setObjectName(QStringLiteral("NibnibInitImage"));
    decoration->setPixmap(sharpPicture(QStringLiteral(":/pictures/init.png"), zoomed(QSize(32, 32)),
                                       decoration->devicePixelRatioF()));
    decoration->setGeometry(tabPageRect({5280, 6600, 540, 540}));
    decoration->setAlignment(Qt::AlignCenter);

    m_nameCombo = new QComboBox(this);
    m_nameCombo->setObjectName(QStringLiteral("NibnibIniNameCombo"));
    m_nameCombo->setEditable(true);
    m_nameCombo->setInsertPolicy(QComboBox::NoInsert);
    // The name signed in is what the pupil typed or picked from the list, never a longer name
    // completed into the box or a listed name that differs only in letter case.
    m_nameCombo->setCompleter(nullptr);
    m_nameCombo->setGeometry(tabPageRect({6240, 7200, 2655, 300}).adjusted(0, -zoomed(2), 0, zoomed(4)));
    m_nameCombo->setAccessibleName(QStringLiteral("氏名"));
    m_nameCombo->lineEdit()->setPlaceholderText(QStringLiteral("なまえ"));
    nameLabel->setBuddy(m_nameCombo);

    m_signIn = new QPushButton(QStringLiteral("氏名の入力終了"), this);
    m_signIn->setObjectName(QStringLiteral("NibnibIniFinCommand"));
    m_signIn->setGeometry(tabPageRect({9480, 7200, 1695, 375}));
    m_signIn->setDefault(true);
    m_signIn->setAutoDefault(true);

    m_recordsNote = new QLabel(this);
    m_recordsNote->setObjectName(QStringLiteral("NibnibIniRecordsNote"));
    m_recordsNote->setWordWrap(true);
    m_recordsNote->setGeometry(tabPageRect({360, 6600, 4800, 1080}));
    m_recordsNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColour(m_recordsNote, 0xC00000);
    m_recordsNote->hide();

    setTabOrder(m_nameCombo, m_signIn);

    // The line's edits are the pupil's typing; the box's text also changes with a name chosen
    // from the list.
    connect(m_nameCombo->lineEdit(), &QLineEdit::textEdited, &m_classroom, &Classroom::nameTyped);
    connect(m_nameCombo, &QComboBox::currentTextChanged, &m_classroom, &Classroom::nameChosen);
    // The sign-in button is the window's default button: Enter in the name box presses it.
    connect(m_nameCombo->lineEdit(), &QLineEdit::returnPressed, m_signIn, &QPushButton::click);
    connect(m_signIn, &QPushButton::clicked, this,
            [this] { m_classroom.signIn(m_nameCombo->currentText()); });
    connect(&m_classroom, &Classroom::nameListChanged, this, &IntroPage::showNameList);
#ifdef Q_OS_WASM
    // In a browser the name is typed into the page's own text box over the line.
    new BrowserNameInput(m_nameCombo);
#endif
}

void IntroPage::fillFoods()
{
    for (int slot = 0; slot < int(IntroLayout::Slots.size()); ++slot) {
        const int position = IntroLayout::Slots[slot].position;
        const Food* food = FoodCatalogue::at(position);
        auto* image = findChild<QLabel*>(indexedName("NibnibIniImage", slot));
        image->setPixmap(foodPicture(position, zoomed(FoodPictureSize), image->devicePixelRatioF()));
        image->resize(zoomed(FoodPictureSize));
        image->setAccessibleName(food->name.toString());
        image->setToolTip(food->name.toString());
        findChild<QLabel*>(indexedName("NibnibIniFoodLabel", slot))->setText(food->name.toString());
    }
}

void IntroPage::showClassroom()
{
    showNameList();
    const QSignalBlocker blocker(m_nameCombo);
    m_nameCombo->setEditText(m_classroom.nameText());
}

void IntroPage::showNameList()
{
    // The name list is read again with the records: the note says whether they are kept, and
    // why not.
    const std::optional<RecordsNotKept> notKept = m_classroom.recordsNotKept();
    if (notKept)
        m_recordsNote->setText(recordsNotKeptText(*notKept));
    m_recordsNote->setVisible(notKept.has_value());

    // Refilling the list must not count as typing, and must keep what the pupil has typed.
    const QString text = m_nameCombo->currentText();
    const QSignalBlocker blocker(m_nameCombo);
    // A list that has not changed is not filled again (the records are read again whenever the
    // folder's server answers, maybe while a pupil is typing a name): only no entry is chosen.
    QStringList shown;
    for (int i = 0; i < m_nameCombo->count(); ++i)
        shown.append(m_nameCombo->itemText(i));
    if (shown == m_classroom.nameList()) {
        if (m_nameCombo->currentIndex() != -1) {
            m_nameCombo->setCurrentIndex(-1);
            m_nameCombo->setEditText(text);
        }
        return;
    }
    m_nameCombo->clear();
    m_nameCombo->addItems(m_classroom.nameList());
    m_nameCombo->setCurrentIndex(-1);
    m_nameCombo->setEditText(text);
}

} // namespace nibnib
