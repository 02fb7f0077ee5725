#pragma once

#include "editor/AttributeItems.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

// The attributes pane: the attributes of the element at the design view's
// caret as a grid of one category (the element's tag) with an editor per
// item: text, drop-down choices, a check box, a colour button, and for the
// picture items the buttons "..." and "Edit". A finished edit is reported as
// itemEdited(tag, value); the window writes it into the element.
class frmAttributi : public QWidget
{
    Q_OBJECT
public:
    explicit frmAttributi(QWidget* parent = nullptr);

    // Replaces the grid's content (GetAllAttribute).
    void fill(const AttributeItems::Category& category);

    QString categoryCaption() const;
    int itemCount() const;
    AttributeItems::Item item(int index) const;
    // The value the grid shows for an item (colours as "r;g;b").
    QString shownValue(int index) const;
    // The third item's value: the picture of IMG, TABLE, TD and BODY.
    QString imageItemValue() const;

    // An edit of item `index` to `value` as the user makes it.
    void editItem(int index, const QString& value);
    // The picture buttons and the class list, as the user presses them.
    void pressBrowse();
    void pressEdit();
    void openClassList();
    void setClassChoices(const QStringList& names);
    QStringList classChoices() const;

    QTreeWidget* PROP = nullptr;
    // The picture chooser (tests hand their own): a path or empty.
    std::function<QString(QWidget*)> imageChooser;
    std::function<int(QWidget*, int current, bool* ok)> colourChooser;

signals:
    void itemEdited(const QString& tag, const QString& value);
    void imageEditRequested();
    void classListRequested();

private:
    QWidget* editorFor(int index);
    void setShown(int index, const QString& value);

    AttributeItems::Category m_category;
    QStringList m_shown;
    QComboBox* m_classBox = nullptr;
};
