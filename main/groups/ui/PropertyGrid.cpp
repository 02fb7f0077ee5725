/*
 * Provides a two-column property tree: the caption in column 0, the value in column 1. Each
 * element keeps its creation number and Kind in column-0 roles. Text values are column-1 text,
 * check values are the column-1 check state, and dates are a QDate in column 1's Qt::UserRole with
 * formatted text beside it. ValueDelegate opens a masked QLineEdit for text and a DateCellEditor
 * for dates, and sends results through editValue. Check-box clicks arrive through itemChanged.
 * m_setting marks programmatic changes so they raise no edit signals.
 */
#include "main/groups/ui/PropertyGrid.h"

#include "main/listwindow/DateTimeInput.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used both to display dates and to fill the editor.
const QString DateFormat = QStringLiteral("dd/MM/yyyy");

// The editor of a date item: the date typed as day/month/year, or picked in
// a calendar that drops down from the button beside it.
class DateCellEditor : public QWidget
{
public:
    // The text is the focus proxy so the delegate's focus lands in it. The button takes no focus,
    // so clicking it does not pull focus from the text.
    DateCellEditor(QWidget* parent, std::function<void()> commit) : QWidget(parent), m_commit(std::move(commit))
    {
        setObjectName(QStringLiteral("dateEditor"));
        setAutoFillBackground(true);
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        m_text = new QLineEdit(this);
        m_text->setObjectName(QStringLiteral("dateText"));
        m_text->setFrame(false);
        m_button = new QToolButton(this);
        m_button->setObjectName(QStringLiteral("dateCalendarButton"));
        m_button->setArrowType(Qt::DownArrow);
        m_button->setAutoRaise(true);
        m_button->setFocusPolicy(Qt::NoFocus);
        h->addWidget(m_text, 1);
        h->addWidget(m_button);
        setFocusProxy(m_text);
        // The filter watches the text losing focus, to end the edit.
        m_text->installEventFilter(this);
        connect(m_button, &QToolButton::clicked, this, [this] { showCalendar(); });
    }

    // Leaving the date for another place of the program ends the edit, as
    // it does for the other items.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // It commits only while the editor is visible, the calendar is closed and the focus did
        // not go to a popup. The queued call lets focus settle, then checks again in case focus
        // came back to the editor or the calendar opened.
        if (watched == m_text && event->type() == QEvent::FocusOut && isVisible() &&
            !(m_popup && m_popup->isVisible()) && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (isVisible() && !hasFocus() && !(m_popup && m_popup->isVisible()) && m_commit)
                        m_commit();
                },
                Qt::QueuedConnection);
        return QWidget::eventFilter(watched, event);
    }

    void setCommit(std::function<void()> commit) { m_commit = std::move(commit); }
    QString text() const { return m_text->text(); }
    void setDate(const QDate& value, const QDate& noDate)
    {
        m_noDate = noDate;
        // An invalid date shows an empty field.
        m_text->setText(value.isValid() ? value.toString(DateFormat) : QString());
        // Typing replaces the whole date.
        m_text->selectAll();
    }
    QCalendarWidget* calendar() const { return m_calendar; }

    // Drops the calendar down below the editor (above it when the screen
    // ends first), always inside the screen; a date without value opens at
    // today's month.
    void showCalendar()
    {
        // The popup is built on first use and reused; as a child of the editor it is destroyed
        // with it.
        if (!m_popup) {
            m_popup = new QWidget(this, Qt::Popup);
            m_popup->setObjectName(QStringLiteral("datePopup"));
            auto* v = new QVBoxLayout(m_popup);
            v->setContentsMargins(1, 1, 1, 1);
            m_calendar = new QCalendarWidget(m_popup);
            m_calendar->setObjectName(QStringLiteral("dateCalendar"));
            m_calendar->setMinimumDate(QDate(1752, 9, 14));
            v->addWidget(m_calendar);
            connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) { pick(d); });
            connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& d) { pick(d); });
        }
        // Text that is unreadable or equal to the grid's no-date opens the calendar at today, for
        // example an empty field.
        const QDate typed = DateTimeInput::parseDate(m_text->text().trimmed(), QLocale(QLocale::Italian));
        const bool ok = typed.isValid() && typed != m_noDate;
        const QDate shown = ok ? typed : QDate::currentDate();
        m_calendar->setSelectedDate(shown);
        m_calendar->setCurrentPage(shown.year(), shown.month());
        // Placed once shown, when its own size is final.
        m_popup->adjustSize();
        m_popup->show();
        placePopup();
        m_calendar->setFocus();
    }
    QWidget* popup() const { return m_popup; }

private:
    void placePopup()
    {
        // The frame size is read after show() so it includes the popup's final size.
        const QSize size = m_popup->frameGeometry().size();
        QPoint pos = mapToGlobal(QPoint(0, height()));
        const QScreen* screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
        if (!screen)
            screen = this->screen();
        if (!screen)
            return m_popup->move(pos);
        const QRect room = screen->availableGeometry();
        // If the popup would pass the bottom of the available area, it flips above the editor's
        // top edge.
        if (pos.y() + size.height() > room.bottom() + 1)
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        // The position is clamped into the area; qMax keeps the upper bound from falling below the
        // lower one when the popup is bigger than the screen. Example: an area 1920 wide from 0
        // and a popup 250 wide clamp x = 1800 to 1670.
        pos.setX(qBound(room.left(), pos.x(), qMax(room.left(), room.right() + 1 - size.width())));
        pos.setY(qBound(room.top(), pos.y(), qMax(room.top(), room.bottom() + 1 - size.height())));
        m_popup->move(pos);
    }

    void pick(const QDate& d)
    {
        m_text->setText(d.toString(DateFormat));
        m_popup->hide();
        // Focus goes back to the text before the commit, so the queued focus-out check sees the
        // editor focused and does not commit a second time.
        m_text->setFocus();
        if (m_commit)
            m_commit();
    }

    std::function<void()> m_commit;
    QLineEdit* m_text = nullptr;
    QToolButton* m_button = nullptr;
    QWidget* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
    // A copy of the grid's no-date, taken in setDate, used only to decide where the calendar
    // opens.
    QDate m_noDate;
};

// Editors of the value column by the item's kind.
class ValueDelegate : public QStyledItemDelegate
{
public:
    explicit ValueDelegate(PropertyGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        QTreeWidgetItem* item = m_grid->itemFromIndex(index);
        // Only the value column is editable through the delegate.
        if (!item || index.column() != 1)
            return nullptr;
        switch (PropertyGrid::kind(item)) {
        case PropertyGrid::Kind::Text: {
            auto* e = new QLineEdit(parent);
            const QString mask = item->data(1, PropertyGrid::MaskRole).toString();
            // The ";_" suffix makes '_' the mask's blank character.
            if (!mask.isEmpty())
                e->setInputMask(mask + QStringLiteral(";_"));
            return e;
        }
        case PropertyGrid::Kind::Date: {
            // The signals are non-const, so the lambda emits them through a non-const pointer.
            // commitData runs setModelData before closeEditor destroys the editor.
            auto* self = const_cast<ValueDelegate*>(this);
            auto* e = new DateCellEditor(parent, nullptr);
            e->setObjectName(QStringLiteral("dateEditor"));
            // A date picked in the calendar is an edit done.
            e->setCommit([self, e] {
                emit self->commitData(e);
                emit self->closeEditor(e, QAbstractItemDelegate::NoHint);
            });
            return e;
        }
        // Check items get no editor because their box is toggled directly; categories get none
        // either.
        default:
            return nullptr;
        }
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        QTreeWidgetItem* item = m_grid->itemFromIndex(index);
        // DateCellEditor declares no Q_OBJECT, so it is identified with dynamic_cast and tested
        // before the line-edit case.
        if (auto* d = dynamic_cast<DateCellEditor*>(editor))
            d->setDate(m_grid->value(item).toDate(), m_grid->noDate());
        else if (auto* e = qobject_cast<QLineEdit*>(editor))
            e->setText(m_grid->value(item).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QTreeWidgetItem* item = m_grid->itemFromIndex(index);
        // Unreadable text raises dateRefused and keeps the value. The same date as before makes no
        // edit and raises no signals. An emptied field reads as the no-date value.
        if (auto* d = dynamic_cast<DateCellEditor*>(editor)) {
            bool ok = false;
            const QDate date = m_grid->readTypedDate(d->text(), &ok);
            const QDate before = m_grid->value(item).toDate();
            if (!ok)
                emit m_grid->dateRefused(item, d->text());
            else if (date != before)
                m_grid->editValue(item, date);
        } else if (auto* e = qobject_cast<QLineEdit*>(editor)) {
            // Text is always sent through editValue, even when it is unchanged.
            m_grid->editValue(item, e->text());
        }
    }

private:
    PropertyGrid* m_grid;
};

} // namespace

PropertyGrid::PropertyGrid(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setAlternatingRowColors(true);
    // Any trigger, single click included, opens the editor of an editable item; the delegate is
    // owned by the grid.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setItemDelegate(new ValueDelegate(this));
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 130);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        // itemChanged also fires for text and flag changes; only user changes to a check item's
        // box get past this filter.
        if (m_setting || column != 1 || kind(item) != Kind::Check)
            return;
        // A click on the check box is an edit of the item.
        const bool now = item->checkState(1) == Qt::Checked;
        bool cancel = false;
        emit afterEdit(item, now ? QStringLiteral("True") : QStringLiteral("False"), &cancel);
        // Cancelling puts the box back through setValue, whose m_setting guard keeps this handler
        // from running again.
        if (cancel) {
            setValue(item, !now);
            return;
        }
        emit valueChanged(item);
    });
    // This forwards the double click as the grid's own one-argument signal, dropping the column.
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { emit itemDoubleClicked(item); });
}

QTreeWidgetItem* PropertyGrid::addCategory(const QString& title)
{
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, title);
    // Categories and items share one counter, so numbers follow creation order across both.
    item->setData(0, NumberRole, m_next++);
    item->setData(0, KindRole, static_cast<int>(Kind::Category));
    item->setFirstColumnSpanned(true);
    QFont f = font();
    f.setBold(true);
    item->setFont(0, f);
    // Categories are enabled only, so they cannot be selected or edited.
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

QTreeWidgetItem* PropertyGrid::addItem(QTreeWidgetItem* category, Kind k, const QString& caption)
{
    auto* item = new QTreeWidgetItem(category);
    item->setText(0, caption);
    item->setData(0, NumberRole, m_next++);
    item->setData(0, KindRole, static_cast<int>(k));
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (k == Kind::Check)
        f |= Qt::ItemIsUserCheckable;
    else
        f |= Qt::ItemIsEditable;
    // Setting the flags and the first check state fires itemChanged; the guard keeps that from
    // counting as an edit.
    m_setting = true;
    item->setFlags(f);
    if (k == Kind::Check)
        item->setCheckState(1, Qt::Unchecked);
    m_setting = false;
    return item;
}

int PropertyGrid::number(const QTreeWidgetItem* item)
{
    // Null gives -1; an element created elsewhere, without this role, reads 0.
    return item ? item->data(0, NumberRole).toInt() : -1;
}

PropertyGrid::Kind PropertyGrid::kind(const QTreeWidgetItem* item)
{
    // Null, or an item without a kind role, reads as Category, since Category is 0.
    return item ? static_cast<Kind>(item->data(0, KindRole).toInt()) : Kind::Category;
}

QTreeWidgetItem* PropertyGrid::findItem(const QString& caption) const
{
    // The first match in tree order is returned, comparing exact text.
    for (QTreeWidgetItemIterator it(const_cast<PropertyGrid*>(this)); *it; ++it)
        if ((*it)->text(0) == caption)
            return *it;
    return nullptr;
}

QStringList PropertyGrid::captions() const
{
    QStringList list;
    for (QTreeWidgetItemIterator it(const_cast<PropertyGrid*>(this)); *it; ++it)
        list << (*it)->text(0);
    return list;
}

// A category, or null, gives an invalid QVariant.
QVariant PropertyGrid::value(const QTreeWidgetItem* item) const
{
    switch (kind(item)) {
    case Kind::Check:
        return item->checkState(1) == Qt::Checked;
    case Kind::Date:
        return item->data(1, Qt::UserRole).toDate();
    case Kind::Text:
        return item->text(1);
    default:
        return {};
    }
}

void PropertyGrid::setValue(QTreeWidgetItem* item, const QVariant& v)
{
    if (!item)
        return;
    // The guard holds through the whole change so itemChanged raises no afterEdit.
    m_setting = true;
    switch (kind(item)) {
    case Kind::Check:
        item->setCheckState(1, v.toBool() ? Qt::Checked : Qt::Unchecked);
        break;
    case Kind::Date: {
        const QDate d = v.toDate();
        item->setData(1, Qt::UserRole, d);
        item->setText(1, d.isValid() ? d.toString(DateFormat) : QString());
        break;
    }
    case Kind::Text:
        item->setText(1, v.toString());
        break;
    default:
        break;
    }
    m_setting = false;
}

QDate PropertyGrid::readTypedDate(const QString& text, bool* ok) const
{
    // Text that is only spaces counts as empty and gives the no-date value with ok true.
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *ok = true;
        return m_noDate;
    }
    // The item shows day/month/year whatever the locale: typed dates are read
    // in that order.
    const QDate d = DateTimeInput::parseDate(t, QLocale(QLocale::Italian));
    *ok = d.isValid();
    return d;
}

void PropertyGrid::editValue(QTreeWidgetItem* item, const QVariant& v)
{
    if (!item || kind(item) == Kind::Category)
        return;
    bool cancel = false;
    // The handler sees the value as displayed: "True" or "False" for a check, dd/MM/yyyy for a
    // date (empty when invalid), plain text otherwise.
    const QString text = kind(item) == Kind::Check  ? (v.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                         : kind(item) == Kind::Date ? v.toDate().toString(DateFormat)
                                                    : v.toString();
    emit afterEdit(item, text, &cancel);
    // On cancel the item keeps its old value and valueChanged is not raised.
    if (cancel)
        return;
    setValue(item, v);
    emit valueChanged(item);
}
