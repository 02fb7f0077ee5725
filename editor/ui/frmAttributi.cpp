/*
 * Shows one category of attributes as a two-column tree whose second column holds a live editor
 * widget per item. fill() copies the category, records each item's value as display text in
 * m_shown, and builds the editors through editorFor. Every editor reports a change through
 * editItem, which updates m_shown and the row's line edit and then emits itemEdited with the
 * item's tag. m_shown is index-aligned with the category's items, and the text editors compare
 * against it so unchanged text is not reported. The picture buttons act on item 2, and the class
 * drop-down asks the owner for its choices just before its list opens.
 */
#include "editor/ui/frmAttributi.h"

#include "editor/ColourCodes.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Colours are held as an int with red in the low byte, then green, then blue: 0x0000FF is pure red
// and 0xFF0000 pure blue. fromQColor is the inverse.
QColor toQColor(int c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int fromQColor(const QColor& c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// A combo box that says when its list is about to open.
class ClassBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    std::function<void()> aboutToOpen;
    void showPopup() override
    {
        // The hook runs before the list is shown, so choices it supplies through setClassChoices
        // appear in the same popup.
        if (aboutToOpen)
            aboutToOpen();
        QComboBox::showPopup();
    }
};

// The display text of a value: empty for an invalid or null value, "r;g;b" for a colour,
// True/False for a boolean, and otherwise the value as a string.
QString valueText(const AttributeItems::Item& item)
{
    if (!item.value.isValid() || item.value.isNull())
        return {};
    if (item.kind == AttributeItems::Kind::Colour)
        return ColourCodes::toTriple(item.value.toInt());
    if (item.kind == AttributeItems::Kind::Boolean)
        return item.value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return item.value.toString();
}

} // namespace

frmAttributi::frmAttributi(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAttributi"));
    setWindowTitle(QStringLiteral("Attributes"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(8.25);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PROP = new QTreeWidget(this);
    PROP->setObjectName(QStringLiteral("PROP"));
    PROP->setColumnCount(2);
    PROP->setHeaderHidden(true);
    PROP->setRootIsDecorated(true);
    PROP->setIndentation(10);
    PROP->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    PROP->header()->setStretchLastSection(true);
    layout->addWidget(PROP);
    imageChooser = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QStringLiteral("File"), QString(),
                                            QStringLiteral("Image (*.jpg *.gif *.png *.bmp)"));
    };
    colourChooser = [](QWidget* owner, int current, bool* ok) {
        const QColor c = QColorDialog::getColor(toQColor(current), owner);
        *ok = c.isValid();
        return c.isValid() ? fromQColor(c) : current;
    };
    // An empty category still builds the bold header row, with no items under it.
    fill({});
}

void frmAttributi::fill(const AttributeItems::Category& category)
{
    m_category = category;
    m_shown.clear();
    // m_classBox is cleared before PROP->clear() deletes the old editors, so setClassChoices never
    // reaches a destroyed box.
    m_classBox = nullptr;
    PROP->clear();
    auto* top = new QTreeWidgetItem(PROP, {category.caption});
    QFont bold = PROP->font();
    bold.setBold(true);
    top->setFont(0, bold);
    top->setFirstColumnSpanned(true);
    top->setBackground(0, QColor(0xEE, 0xEE, 0xEE));
    for (int i = 0; i < category.items.size(); ++i) {
        // m_shown is filled before editorFor(i) runs, because the editor reads its starting text
        // from m_shown.at(i).
        m_shown << valueText(category.items.at(i));
        auto* row = new QTreeWidgetItem(top, {category.items.at(i).caption});
        row->setData(0, Qt::UserRole, category.items.at(i).tag);
        PROP->setItemWidget(row, 1, editorFor(i));
    }
    top->setExpanded(true);
}

QWidget* frmAttributi::editorFor(int index)
{
    const AttributeItems::Item& item = m_category.items.at(index);
    const QString value = m_shown.at(index);
    using AttributeItems::Kind;
    if (item.kind == Kind::Boolean) {
        auto* box = new QCheckBox;
        box->setChecked(item.value.toBool());
        // Each toggle is reported at once as True or False.
        connect(box, &QCheckBox::toggled, this,
                [this, index](bool on) { editItem(index, on ? QStringLiteral("True") : QStringLiteral("False")); });
        return box;
    }
    if (item.kind == Kind::Colour) {
        auto* button = new QToolButton;
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        // The button shows a 14-pixel swatch and the colour as RGBtoHTML writes it. The lambda is
        // copied into the click handler, which repaints the button after a choice.
        auto paint = [button](int c) {
            QPixmap pm(14, 14);
            pm.fill(toQColor(c));
            button->setIcon(QIcon(pm));
            button->setText(ColourCodes::RGBtoHTML(c));
        };
        paint(item.value.toInt());
        connect(button, &QToolButton::clicked, this, [this, index, paint] {
            int current = 0;
            // The chooser starts from the colour last shown, read from m_shown rather than from
            // the item, so a second edit starts where the first ended.
            ColourCodes::fromTriple(m_shown.value(index), &current);
            bool ok = false;
            const int c = colourChooser ? colourChooser(this, current, &ok) : current;
            // A cancelled dialog or a missing chooser leaves ok false and changes nothing.
            if (!ok)
                return;
            paint(c);
            editItem(index, ColourCodes::toTriple(c));
        });
        return button;
    }
    if (item.dropDown) {
        auto* box = new ClassBox;
        box->setEditable(true);
        box->addItems(item.choices);
        box->setCurrentText(value);
        // Only the drop-down of the tag "class" is remembered. Its list is requested from the
        // owner each time it opens.
        if (item.tag == QLatin1String("class")) {
            m_classBox = box;
            box->aboutToOpen = [this] { openClassList(); };
        }
        // A choice from the list is reported at once. Typed text is reported only when editing
        // finishes and differs from m_shown, so leaving the box unchanged reports nothing.
        connect(box, &QComboBox::textActivated, this, [this, index](const QString& text) { editItem(index, text); });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, index, box] {
            if (box->currentText() != m_shown.value(index))
                editItem(index, box->currentText());
        });
        return box;
    }
    auto* holder = new QWidget;
    auto* h = new QHBoxLayout(holder);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(1);
    auto* edit = new QLineEdit(value);
    edit->setFrame(false);
    h->addWidget(edit, 1);
    // As with the drop-down, leaving the field unchanged reports nothing.
    connect(edit, &QLineEdit::editingFinished, this, [this, index, edit] {
        if (edit->text() != m_shown.value(index))
            editItem(index, edit->text());
    });
    // Picture items get "..." and "Edit". The "..." handler writes to item 2, and both handlers
    // check only the category, not which row the buttons sit in.
    if (item.imageButtons) {
        auto* browse = new QToolButton;
        browse->setText(QStringLiteral("..."));
        auto* open = new QToolButton;
        open->setText(QStringLiteral("Edit"));
        h->addWidget(browse);
        h->addWidget(open);
        connect(browse, &QToolButton::clicked, this, &frmAttributi::pressBrowse);
        connect(open, &QToolButton::clicked, this, &frmAttributi::pressEdit);
    }
    return holder;
}

QString frmAttributi::categoryCaption() const
{
    return m_category.caption;
}

int frmAttributi::itemCount() const
{
    return int(m_category.items.size());
}

AttributeItems::Item frmAttributi::item(int index) const
{
    return m_category.items.value(index);
}

QString frmAttributi::shownValue(int index) const
{
    return m_shown.value(index);
}

QString frmAttributi::imageItemValue() const
{
    // Empty unless the category has at least three items and the third is a picture item.
    if (m_category.items.size() < 3 || !m_category.items.at(2).imageButtons)
        return {};
    return m_shown.value(2);
}

void frmAttributi::setShown(int index, const QString& value)
{
    // Out-of-range indices are ignored. After storing the text, only a line edit in the row's
    // widget is updated, and only when its text differs, so text the user just typed is not
    // rewritten.
    if (index < 0 || index >= m_shown.size())
        return;
    m_shown[index] = value;
    QTreeWidgetItem* top = PROP->topLevelItem(0);
    if (!top || index >= top->childCount())
        return;
    QWidget* w = PROP->itemWidget(top->child(index), 1);
    if (auto* edit = w ? w->findChild<QLineEdit*>() : nullptr; edit && edit->text() != value)
        edit->setText(value);
}

void frmAttributi::editItem(int index, const QString& value)
{
    if (index < 0 || index >= m_category.items.size())
        return;
    // m_shown is updated before the signal, so a handler reading shownValue() sees the new value.
    setShown(index, value);
    emit itemEdited(m_category.items.at(index).tag, value);
}

void frmAttributi::pressBrowse()
{
    if (m_category.items.size() < 3 || !m_category.items.at(2).imageButtons)
        return;
    // A cancelled or absent chooser gives an empty path and no edit. A chosen path reaches item
    // 2's line edit through editItem.
    const QString path = imageChooser ? imageChooser(this) : QString();
    if (path.isEmpty())
        return;
    editItem(2, path);
}

void frmAttributi::pressEdit()
{
    emit imageEditRequested();
}

void frmAttributi::openClassList()
{
    emit classListRequested();
}

void frmAttributi::setClassChoices(const QStringList& names)
{
    if (!m_classBox)
        return;
    // The current text survives the refill, and signals are blocked so that clearing and refilling
    // report no edit.
    const QString text = m_classBox->currentText();
    m_classBox->blockSignals(true);
    m_classBox->clear();
    m_classBox->addItems(names);
    m_classBox->setCurrentText(text);
    m_classBox->blockSignals(false);
}

QStringList frmAttributi::classChoices() const
{
    QStringList names;
    if (m_classBox)
        for (int i = 0; i < m_classBox->count(); ++i)
            names << m_classBox->itemText(i);
    return names;
}
