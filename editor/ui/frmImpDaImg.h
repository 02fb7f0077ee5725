#pragma once

#include "editor/ImageSlicer.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Turns a picture into the message's page of stacked slices (see
// ImageSlicer): the picture, the page width (400 or more) and the section
// height (100 or more) are chosen here; the page replaces the message once
// the save question allowed it. A picture that cannot be used is told and
// the message stays as it was.
class frmImpDaImg : public QDialog
{
    Q_OBJECT
public:
    // A new folder for the slices and the page ("" when none could be made).
    using FolderMaker = std::function<QString()>;
    // Loads the written page into the editor; false when it was not replaced.
    using PageLoader = std::function<bool(const QString& page)>;
    // Asks for the picture; "" when cancelled.
    using Chooser = std::function<QString(QWidget* owner)>;

    frmImpDaImg(FolderMaker folders, PageLoader loader, QWidget* parent = nullptr);

    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    void cmdFile_Click();
    // Runs the conversion; true when the page was loaded.
    bool cmdImportImg_Click();
    void stepWidth(int delta);
    void stepSection(int delta);
    const ImageSlicer::Result& lastResult() const { return m_last; }

    QLabel* lblFile = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdFile = nullptr;
    QLabel* lblMaxWidth = nullptr;
    QLineEdit* txtMaxWidth = nullptr;
    QWidget* UpDw1 = nullptr;
    QLabel* lblAltezzaSez = nullptr;
    QLineEdit* txtAltSez = nullptr;
    QWidget* UpDw2 = nullptr;
    QPushButton* cmdImportImg = nullptr;

private:
    void txtMaxWidth_Change();
    void txtAltSez_Change();
    void message(const QString& instruction, const QString& text);

    FolderMaker m_folders;
    PageLoader m_loader;
    Chooser m_chooser;
    ImageSlicer::Result m_last;
};
