#pragma once

#include "editor/TemplateGallery.h"

#include <QDialog>
#include <QList>

#include <functional>

class ProgressLucid;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabWidget;
class Rectangle;

// The template gallery: the thumbnails of the "Professional" (tab 0) and
// "Simple" (tab 1) galleries. A click selects a template, a double-click or
// the import button loads it. The galleries are built at the first showing
// and kept; closing the window only hides it.
class frmTemplate : public QDialog
{
    Q_OBJECT
public:
    explicit frmTemplate(const QString& templateFolder, QWidget* parent = nullptr);

    // Loads a template page; true when it was taken (the gallery hides).
    using Opener = std::function<bool(const QString& page)>;
    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // Builds both galleries once (the first showing does it).
    void CaricaTemplate();
    bool GalleriaCaricata() const { return m_loaded; }

    // The thumbnails of a tab (0 Professional, 1 Simple) and the selection.
    const QList<TemplateGallery::Item>& items(int tab) const { return tab == 0 ? m_professional : m_simple; }
    int selected(int tab) const { return tab == 0 ? IndiceProfessional : IndiceSimple; }
    QList<QLabel*> thumbnails(int tab) const { return tab == 0 ? m_imgProfessional : m_imgSimple; }

    // A click, a double-click on thumbnail i (1-based) of a tab, the import button.
    void selectThumbnail(int tab, int index);
    void openThumbnail(int tab, int index);
    void cmdImporta_Click();

    Rectangle* RCT = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lblTitolo = nullptr;
    QLabel* lblDescrizione = nullptr;
    QTabWidget* tbModelli = nullptr;
    ProgressLucid* PRG = nullptr;
    QPushButton* cmdImporta = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Gallery
    {
        QScrollArea* box = nullptr;
        QWidget* picThumb = nullptr;
        QFrame* highlight = nullptr;
    };
    void build(int tab, const QString& folder);
    bool ApriTemplate(const QString& page);

    QString m_folder;
    Opener m_opener;
    bool m_loaded = false;
    bool m_building = false;
    Gallery m_gallery[2];
    QList<TemplateGallery::Item> m_professional;
    QList<TemplateGallery::Item> m_simple;
    QList<QLabel*> m_imgProfessional;
    QList<QLabel*> m_imgSimple;
    int IndiceProfessional = 0;
    int IndiceSimple = 0;
};
