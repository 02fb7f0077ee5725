#pragma once

#include "editor/PageProperties.h"

#include <QDialog>
#include <functional>

class HtmlView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The page properties dialog: body margins, the five document colours and
// the background picture. PrendiValori fills it from the design view; Save
// writes back only what the user changed, so an untouched dialog cannot
// alter the page; closing it writes nothing.
class frmPropBody : public QDialog
{
    Q_OBJECT
public:
    explicit frmPropBody(QWidget* parent = nullptr);

    // Reads the page of the view; false when the view did not answer.
    bool PrendiValori(HtmlView* view);
    // The changes Save writes (after PrendiValori and the user's edits).
    QVector<PageProperties::Change> changes() const;
    // Writes the changes into the view's page; true when something changed.
    bool writeTo(HtmlView* view) const;

    // The colour of a picker and setting it (tests, the picker buttons).
    int colour(const QString& picker) const;
    void setColour(const QString& picker, int colour);

    QLineEdit* txtSx = nullptr;
    QLineEdit* txtUp = nullptr;
    QLineEdit* txtWd = nullptr;
    QLineEdit* txtHg = nullptr;
    QLineEdit* txtImmagineSfondo = nullptr;
    QPushButton* cmdApriImmagine = nullptr;
    QPushButton* cdmSalva = nullptr;

    // The picture chooser and the colour chooser (tests hand their own).
    std::function<QString(QWidget*)> imageChooser;
    std::function<int(QWidget*, int current, bool* ok)> colourChooser;

private:
    QToolButton* picker(const char* name);
    PageProperties current() const;

    PageProperties m_shown;
    QHash<QString, QToolButton*> m_pickers;
    QHash<QString, int> m_colours;
};
