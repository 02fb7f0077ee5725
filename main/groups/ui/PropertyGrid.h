#pragma once

#include <QDate>
#include <QTreeWidget>
#include <QVariant>

// A property list of our own: categories holding items of the kinds text,
// check and date, each with a caption, a description and a value. Elements
// are numbered in creation order from 0, categories included. Every edit
// ends with afterEdit (the handler may cancel it) and, unless cancelled, the
// new value is set and valueChanged follows.
class PropertyGrid : public QTreeWidget
{
    Q_OBJECT

public:
    enum class Kind { Category, Text, Check, Date };
    static constexpr int NumberRole = Qt::UserRole + 10;
    static constexpr int KindRole = Qt::UserRole + 11;
    static constexpr int MaskRole = Qt::UserRole + 12;

    explicit PropertyGrid(QWidget* parent = nullptr);

    QTreeWidgetItem* addCategory(const QString& title);
    QTreeWidgetItem* addItem(QTreeWidgetItem* category, Kind kind, const QString& caption);
    static int number(const QTreeWidgetItem* item);
    static Kind kind(const QTreeWidgetItem* item);
    // The element with this caption, categories included (exact text).
    QTreeWidgetItem* findItem(const QString& caption) const;
    // Every caption, categories included.
    QStringList captions() const;

    static void setCaption(QTreeWidgetItem* item, const QString& caption) { item->setText(0, caption); }
    static QString caption(const QTreeWidgetItem* item) { return item->text(0); }
    static void setDescription(QTreeWidgetItem* item, const QString& text) { item->setToolTip(0, text); }
    static void setEditMask(QTreeWidgetItem* item, const QString& mask) { item->setData(1, MaskRole, mask); }

    // Text: QString; Check: bool; Date: QDate (an invalid date shows empty).
    QVariant value(const QTreeWidgetItem* item) const;
    // A value set here is no edit: no signal follows.
    void setValue(QTreeWidgetItem* item, const QVariant& value);

    // What an edit of the user does (editors and tests).
    void editValue(QTreeWidgetItem* item, const QVariant& value);

    // The date that stands for no date (shown as it is; an emptied date item
    // takes it, and its calendar opens at today).
    void setNoDate(const QDate& date) { m_noDate = date; }
    QDate noDate() const { return m_noDate; }
    // A date item's text as the user types it: day/month/year (ISO text too),
    // empty for no date. Invalid (and ok false) when it is no date.
    QDate readTypedDate(const QString& text, bool* ok) const;

signals:
    // A date typed that is no date: the item keeps its value.
    void dateRefused(QTreeWidgetItem* item, const QString& text);
    void afterEdit(QTreeWidgetItem* item, const QString& newText, bool* cancel);
    void valueChanged(QTreeWidgetItem* item);
    void itemDoubleClicked(QTreeWidgetItem* item);

private:
    int m_next = 0;
    bool m_setting = false;
    QDate m_noDate;
};
