/*
 * Builds the editor window's actions, pop-up menus, toolbars and status-bar panes in the
 * constructor, then hands them out by id. Each command is a QAction stored in m_commands under its
 * id and appended to m_order. Menus go into m_menus and toolbars into m_bars, so the two fill
 * overloads can lay out a menu or bar from a list of strings, where "|" is a separator and "@id"
 * is a submenu. The constructor creates every action and menu before any fill call names them,
 * because fill finds items by lookup and skips ids it cannot find. A triggered action emits
 * commandClicked with its id, and a key release in the subject field emits commandKeyUp.
 */
#include "editor/ui/EditorCommandBars.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// A small picture with a letter, for commands that have no stock icon.
QIcon letterIcon(const QString& letter, bool bold, bool italic, bool underline)
{
    // The 20x20 transparent pixmap matches the icon size that makeBar sets on every toolbar, so
    // the glyph is drawn at its final size and is not scaled on the bars.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The family is asked for by name. If it is not installed, Qt's font matching picks a
    // substitute, so the glyph's look can differ between systems. A 15-pixel size leaves a margin
    // inside the 20-pixel square.
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(15);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(QColor(40, 40, 40));
    // AlignCenter over the whole pixmap rectangle centres the text whatever its width, so
    // two-character labels such as "1." also land in the middle.
    p.drawText(pm.rect(), Qt::AlignCenter, letter);
    return QIcon(pm);
}

// Small line drawings for the clipboard and print commands.
QIcon drawnIcon(const char* kind)
{
    // Any kind matching none of the branches below returns a fully transparent icon, since only
    // the fill above has touched the pixmap.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates ending in .5 put the centre of each 1.2-pixel stroke on a pixel centre, which
    // keeps the outlines crisp under antialiasing.
    p.setPen(QPen(QColor(60, 60, 60), 1.2));
    const QByteArray k(kind);
    if (k == "copy") {
        p.setBrush(QColor(235, 240, 250));
        // The second sheet is drawn after the first, so its filled body covers part of the first
        // and reads as the sheet in front.
        p.drawRect(QRectF(3.5, 3.5, 9, 11));
        p.drawRect(QRectF(7.5, 6.5, 9, 11));
    } else if (k == "paste") {
        p.setBrush(QColor(222, 196, 150));
        // A rounded board, then a white sheet on it, then the grey clip drawn last so it overlaps
        // the board's top edge.
        p.drawRoundedRect(QRectF(3.5, 4.5, 13, 14), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(6.5, 8.5, 7, 8));
        p.setBrush(QColor(150, 150, 150));
        p.drawRect(QRectF(7.5, 2.5, 5, 3));
    } else if (k == "all") {
        // A dashed frame stands for the selection. The solid pen is restored before the two text
        // lines so that they are not dashed.
        p.setPen(QPen(QColor(60, 60, 60), 1.2, Qt::DashLine));
        p.drawRect(QRectF(3.5, 3.5, 13, 13));
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.drawLine(QPointF(6.5, 8), QPointF(13.5, 8));
        p.drawLine(QPointF(6.5, 12), QPointF(13.5, 12));
    } else if (k == "print") {
        p.setBrush(Qt::white);
        // Paper in the tray, the printer body over it, and the output sheet drawn last so that it
        // overlaps the body's lower edge.
        p.drawRect(QRectF(5.5, 2.5, 9, 6));
        p.setBrush(QColor(190, 190, 200));
        p.drawRoundedRect(QRectF(2.5, 8.5, 15, 7), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5.5, 13.5, 9, 5));
    }
    return QIcon(pm);
}

} // namespace

// The window is the QObject parent, so this object is destroyed with the window. Every action and
// menu below is also parented to the window rather than to this object.
EditorCommandBars::EditorCommandBars(QMainWindow* window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("Dks"));
    QStyle* st = window->style();
    // Ids are plain ASCII and converted with fromLatin1. Captions are converted with fromUtf8
    // because some contain accented letters, for example "Località".
    struct Command
    {
        const char* id;
        const char* caption;
    };
    // The order of this table becomes the order of m_order and of commandIds(). An empty caption,
    // as for cmdImpDaImg, leaves that action with no text here.
    const Command commands[] = {
        // File
        {"cmdNewMess", "Nuovo messaggio"},
        {"cmdApriMess", "Apri messaggio"},
        {"cmdApriModelli", "Apri modello..."},
        {"cmdApriOutlook", "Apri messaggio di outlook"},
        {"cmdApriWord", "Apri file di word"},
        {"cmdSalva", "Salva messaggio"},
        {"cmdSalvaAs", "Salva messaggio con nome"},
        {"cmdStampa", "Stampa"},
        {"cmdEsci", "Esci"},
        {"cmdImpDaImg", ""},
        {"cmdImpTXT", "Importa messaggio da file di testo"},
        {"cmdImpHTML", "Importa messaggio da pagina HTML"},
        {"cmdImpWeb", "Importa messaggio da pagina web"},
        // Edit
        {"cmdTaglia", "&Taglia"},
        {"cmdCopia", "&Copia"},
        {"cmdIncolla", "&Incolla"},
        {"cmdSelezionaTutto", "Seleziona tutto"},
        {"cmdUndo", "Indietro"},
        {"cmdRedo", "Avanti"},
        {"cmdTrova", "Trova"},
        {"cmdProprieta", "Prorietà messaggio"},
        // Text
        {"cmdBold", "Grassetto"},
        {"cmdItalic", "Corsivo"},
        {"cmdUnderline", "Sottolineato"},
        {"cmdNumerato", "Elenco numerato"},
        {"cmdPuntato", "Elenco puntato"},
        {"cmdSX", "Sposta a sinistra"},
        {"cmdDX", "Sposta a destra"},
        {"cmdLeft", "Allinea a sinistra"},
        {"cmdCenter", "Allinea al centro"},
        {"cmdRight", "Allinea a destra"},
        {"cmdGiustify", "Giustifica"},
        // Insert
        {"cmdImage", "Immagine"},
        {"cmdSocial", "Social Link"},
        {"cmdLink", "Collegamento"},
        {"cmdHR", "Linea orizzontale"},
        {"cmdTable", "Tabella"},
        {"cmdAudio", "Sfondo audio"},
        {"cmdTableInsRow", "Inserisci riga"},
        {"cmdTableInsCol", "Inserisci colonna"},
        {"cmdTableDelRow", "Elimina riga"},
        {"cmdTableDelCol", "Elimina colonna"},
        {"cmdModuliForm", "Form"},
        {"cmdModuliText", "Text"},
        {"cmdModuliTextArea", "Text Area"},
        {"cmdModuliCheckBox", "Check Box"},
        {"cmdModuliRadioButton", "Radio Button"},
        {"cmdModuliList", "List"},
        {"cmdModuliListMenu", "List Menu"},
        {"cmdModuliHidden", "Hidden"},
        {"cmdVarRgs", "Ragione Sociale"},
        {"cmdVarPiva", "P.Iva"},
        {"cmdVarCog", "Cog"},
        {"cmdVarNom", "Nome"},
        {"cmdVarCodFis", "Cod.Fis."},
        {"cmdVarInd", "Indirizzo"},
        {"cmdVarCap", "CAP"},
        {"cmdVarLoc", "Località"},
        {"cmdVarProv", "Provincia"},
        {"cmdVarTel", "Telefono"},
        {"cmdVarFax", "Fax"},
        {"cmdVarCell", "Cellulare"},
        {"cmdVarEmail", "Email"},
        {"cmdVarCampo1", "Campo 1"},
        {"cmdVarCampo2", "Campo 2"},
        {"cmdVarCampo3", "Campo 3"},
        {"cmdVarCampo4", "Campo 4"},
        {"cmdVarCampo5", "Campo 5"},
        {"cmdVarCampo6", "Campo 6"},
        {"cmdVarCampo7", "Campo 7"},
        {"cmdVarCampo8", "Campo 8"},
        {"cmdVarCampo9", "Campo 9"},
        {"cmdVarData1", "Data1"},
        {"cmdVarData2", "Data2"},
        {"cmdVarData3", "Data3"},
        {"cmdVarOra1", "Ora1"},
        {"cmdVarOra2", "Ora2"},
        {"cmdVarOra3", "Ora3"},
        // Tools, view, help
        {"cmdCheckSpam", "Check SPAM"},
        {"cmdRefresh", "Refresh"},
        {"cmdHelp", "Help..."},
        {"cmdInfoSu", "Info su..."},
    };
    // Each of these is created non-checkable and connected so that its click is reported once by
    // id.
    for (const Command& c : commands)
        add(QString::fromLatin1(c.id), QString::fromUtf8(c.caption));
    // These nine are created checkable and with no caption. Only the four set just below get text
    // here; the five cmdStatusTb ids stay without a caption.
    for (const char* id : {"cmdPriBassa", "cmdPriAlta", "cmdShowDetails", "cmdShowBorder", "cmdStatusTbMain",
                           "cmdStatusTbStrumenti", "cmdStatusTbTesto", "cmdStatusTbInserisci", "cmdStatusTbMessaggio"})
        add(QString::fromLatin1(id), QString(), true);
    command(QStringLiteral("cmdPriBassa"))->setText(QStringLiteral("Priorità bassa"));
    command(QStringLiteral("cmdPriAlta"))->setText(QStringLiteral("Priorità alta"));
    command(QStringLiteral("cmdShowDetails"))->setText(QStringLiteral("Visualizza dettagli"));
    command(QStringLiteral("cmdShowBorder"))->setText(QStringLiteral("Visualizza bordi"));
    // cmdShowBorder and the five cmdStatusTb toggles start checked. cmdShowDetails and the two
    // priority commands start unchecked, and nothing here groups the priorities, so each one
    // toggles on its own.
    for (const QString& id : {QStringLiteral("cmdShowBorder"), QStringLiteral("cmdStatusTbMain"),
                              QStringLiteral("cmdStatusTbStrumenti"), QStringLiteral("cmdStatusTbTesto"),
                              QStringLiteral("cmdStatusTbInserisci"), QStringLiteral("cmdStatusTbMessaggio")})
        setChecked(id, true);

    // Commands with the same picture share one icon (each holds its picture in several sizes).
    QHash<int, QIcon> standard;
    // The cache holds one icon per standard pixmap. For example, cmdSalva asks the style for
    // SP_DialogSaveButton, and cmdSalvaAs then reuses that same QIcon. cmdApriModelli and cmdTrova
    // share one icon the same way. command() returns null for an unknown id and the result is used
    // directly, so every id passed here must come from the tables above.
    auto icon = [&](const char* id, QStyle::StandardPixmap sp) {
        auto it = standard.find(int(sp));
        if (it == standard.end())
            it = standard.insert(int(sp), st->standardIcon(sp));
        command(QString::fromLatin1(id))->setIcon(*it);
    };
    icon("cmdNewMess", QStyle::SP_FileIcon);
    icon("cmdApriMess", QStyle::SP_DialogOpenButton);
    icon("cmdSalva", QStyle::SP_DialogSaveButton);
    icon("cmdSalvaAs", QStyle::SP_DialogSaveButton);
    icon("cmdApriModelli", QStyle::SP_FileDialogContentsView);
    icon("cmdApriWord", QStyle::SP_FileDialogDetailedView);
    icon("cmdApriOutlook", QStyle::SP_DirOpenIcon);
    icon("cmdEsci", QStyle::SP_DialogCloseButton);
    icon("cmdUndo", QStyle::SP_ArrowBack);
    icon("cmdRedo", QStyle::SP_ArrowForward);
    icon("cmdRefresh", QStyle::SP_BrowserReload);
    icon("cmdHelp", QStyle::SP_DialogHelpButton);
    icon("cmdInfoSu", QStyle::SP_MessageBoxInformation);
    icon("cmdPriAlta", QStyle::SP_ArrowUp);
    icon("cmdPriBassa", QStyle::SP_ArrowDown);
    icon("cmdImpTXT", QStyle::SP_FileLinkIcon);
    icon("cmdImpHTML", QStyle::SP_DriveNetIcon);
    icon("cmdCheckSpam", QStyle::SP_MessageBoxWarning);
    icon("cmdTrova", QStyle::SP_FileDialogContentsView);
    // Commands with no suitable stock picture get a drawn shape or a letter or symbol glyph.
    // Glyph-based ones depend on the chosen font containing that character.
    command(QStringLiteral("cmdSelezionaTutto"))->setIcon(drawnIcon("all"));
    command(QStringLiteral("cmdBold"))->setIcon(letterIcon(QStringLiteral("B"), true, false, false));
    command(QStringLiteral("cmdItalic"))->setIcon(letterIcon(QStringLiteral("I"), false, true, false));
    command(QStringLiteral("cmdUnderline"))->setIcon(letterIcon(QStringLiteral("U"), false, false, true));
    command(QStringLiteral("cmdTaglia"))->setIcon(letterIcon(QStringLiteral("✂"), false, false, false));
    command(QStringLiteral("cmdCopia"))->setIcon(drawnIcon("copy"));
    command(QStringLiteral("cmdIncolla"))->setIcon(drawnIcon("paste"));
    command(QStringLiteral("cmdHR"))->setIcon(letterIcon(QStringLiteral("―"), true, false, false));
    command(QStringLiteral("cmdTable"))->setIcon(letterIcon(QStringLiteral("▦"), false, false, false));
    command(QStringLiteral("cmdImage"))->setIcon(letterIcon(QStringLiteral("▣"), false, false, false));
    command(QStringLiteral("cmdLink"))->setIcon(letterIcon(QStringLiteral("∞"), false, false, false));
    command(QStringLiteral("cmdNumerato"))->setIcon(letterIcon(QStringLiteral("1."), false, false, false));
    command(QStringLiteral("cmdPuntato"))->setIcon(letterIcon(QStringLiteral("•"), true, false, false));
    command(QStringLiteral("cmdLeft"))->setIcon(letterIcon(QStringLiteral("⇤"), false, false, false));
    command(QStringLiteral("cmdCenter"))->setIcon(letterIcon(QStringLiteral("↔"), false, false, false));
    command(QStringLiteral("cmdRight"))->setIcon(letterIcon(QStringLiteral("⇥"), false, false, false));
    command(QStringLiteral("cmdSX"))->setIcon(letterIcon(QStringLiteral("«"), false, false, false));
    command(QStringLiteral("cmdDX"))->setIcon(letterIcon(QStringLiteral("»"), false, false, false));
    command(QStringLiteral("cmdStampa"))->setIcon(drawnIcon("print"));
    command(QStringLiteral("cmdShowDetails"))->setIcon(letterIcon(QStringLiteral("¶"), false, false, false));
    command(QStringLiteral("cmdShowBorder"))->setIcon(letterIcon(QStringLiteral("▢"), false, false, false));

    // Pop-up menus (their ids are menus, not commands).
    for (const auto& [id, caption] :
         std::initializer_list<std::pair<const char*, const char*>>{{"mnuFile", "File"},
                                                                    {"mnuModifica", "Modifica"},
                                                                    {"mnuTesto", "Testo"},
                                                                    {"mnuInsert", "Inserisci"},
                                                                    {"mnuStrumenti", "Strumenti"},
                                                                    {"mnuVisualizza", "Visualizza"},
                                                                    {"mnuHelp", "Help"},
                                                                    {"mnuProprietaMessaggio", "Proprietà messaggio"},
                                                                    {"popSubRem", "Remove Link"},
                                                                    {"mnuVariabili", "Variabili dinamiche"},
                                                                    {"mnuModuli", "Moduli"},
                                                                    {"popVariabili", "Variabili"},
                                                                    {"popVarCampi", "Campi testo..."},
                                                                    {"popVarData", "Campi data..."},
                                                                    {"popVarOra", "Campi ora..."},
                                                                    {"popModifica", ""},
                                                                    {"popTable", "Comandi tabella"},
                                                                    {"popModuli", "Moduli"},
                                                                    {"popColors", "Tabella colori"},
                                                                    {"mnuTools", "Tools"}})
        addMenu(QString::fromLatin1(id), QString::fromUtf8(caption));

    // Both mnuModuli and popModuli are filled from this one list. They therefore hold the same
    // QAction objects, and a command's enabled or checked state is the same in both places.
    const QStringList moduli{QStringLiteral("cmdModuliForm"),        QStringLiteral("cmdModuliText"),
                             QStringLiteral("cmdModuliTextArea"),    QStringLiteral("cmdModuliCheckBox"),
                             QStringLiteral("cmdModuliRadioButton"), QStringLiteral("cmdModuliList"),
                             QStringLiteral("cmdModuliListMenu"),    QStringLiteral("cmdModuliHidden")};
    // Produces cmdVarCampo1 through cmdVarCampo9, matching the ids in the command table, for
    // mnuVariabili and popVarCampi.
    QStringList campi;
    for (int n = 1; n <= 9; ++n)
        campi << QStringLiteral("cmdVarCampo%1").arg(n);
    // The separator marker that both fill overloads recognise.
    const QString sep = QStringLiteral("|");

    fill(menu(QStringLiteral("mnuFile")),
         {QStringLiteral("cmdNewMess"), QStringLiteral("cmdApriMess"), sep, QStringLiteral("cmdApriModelli"), sep,
          QStringLiteral("cmdApriOutlook"), QStringLiteral("cmdApriWord"), sep, QStringLiteral("cmdSalva"),
          QStringLiteral("cmdSalvaAs"), sep, QStringLiteral("cmdStampa"), sep, QStringLiteral("cmdEsci")});
    fill(menu(QStringLiteral("mnuProprietaMessaggio")),
         {QStringLiteral("cmdProprieta"), sep, QStringLiteral("cmdPriBassa"), QStringLiteral("cmdPriAlta")});
    fill(menu(QStringLiteral("mnuModifica")),
         {QStringLiteral("cmdTaglia"), QStringLiteral("cmdCopia"), QStringLiteral("cmdIncolla"),
          QStringLiteral("cmdSelezionaTutto"), sep, QStringLiteral("cmdUndo"), QStringLiteral("cmdRedo"), sep,
          QStringLiteral("cmdTrova"), sep, QStringLiteral("@mnuProprietaMessaggio")});
    fill(menu(QStringLiteral("mnuTesto")),
         {QStringLiteral("cmdBold"), QStringLiteral("cmdItalic"), QStringLiteral("cmdUnderline"), sep,
          QStringLiteral("cmdNumerato"), QStringLiteral("cmdPuntato"), sep, QStringLiteral("cmdSX"),
          QStringLiteral("cmdDX"), sep, QStringLiteral("cmdLeft"), QStringLiteral("cmdCenter"),
          QStringLiteral("cmdRight")});
    // Twelve named fields followed by the nine campi make 21 entries. cmdVarCog and the date and
    // time fields are absent from this menu; popVariabili below does include them.
    fill(menu(QStringLiteral("mnuVariabili")),
         QStringList{QStringLiteral("cmdVarRgs"), QStringLiteral("cmdVarNom"), QStringLiteral("cmdVarEmail"),
                     QStringLiteral("cmdVarPiva"), QStringLiteral("cmdVarCodFis"), QStringLiteral("cmdVarInd"),
                     QStringLiteral("cmdVarCap"), QStringLiteral("cmdVarLoc"), QStringLiteral("cmdVarProv"),
                     QStringLiteral("cmdVarTel"), QStringLiteral("cmdVarFax"), QStringLiteral("cmdVarCell")} +
             campi);
    fill(menu(QStringLiteral("mnuModuli")), moduli);
    // popSubRem is added as a submenu of Insert and is also put on TbInserisci, but it gets no
    // items in this constructor.
    fill(menu(QStringLiteral("mnuInsert")),
         {QStringLiteral("cmdImage"), QStringLiteral("cmdSocial"), QStringLiteral("cmdLink"), QStringLiteral("cmdHR"),
          QStringLiteral("cmdTable"), QStringLiteral("cmdAudio"), sep, QStringLiteral("@popSubRem"), sep,
          QStringLiteral("@mnuVariabili"), sep, QStringLiteral("@mnuModuli")});
    fill(menu(QStringLiteral("mnuStrumenti")),
         {QStringLiteral("cmdCheckSpam"), sep, QStringLiteral("cmdImpTXT"), QStringLiteral("cmdImpHTML"),
          QStringLiteral("cmdImpWeb"), QStringLiteral("cmdImpDaImg")});
    fill(menu(QStringLiteral("mnuVisualizza")),
         {QStringLiteral("cmdShowDetails"), QStringLiteral("cmdShowBorder"), sep, QStringLiteral("cmdStatusTbMain"),
          QStringLiteral("cmdStatusTbStrumenti"), QStringLiteral("cmdStatusTbTesto"),
          QStringLiteral("cmdStatusTbInserisci"), QStringLiteral("cmdStatusTbMessaggio")});
    fill(menu(QStringLiteral("mnuHelp")), {QStringLiteral("cmdHelp"), sep, QStringLiteral("cmdInfoSu")});
    fill(menu(QStringLiteral("popVarCampi")), campi);
    fill(menu(QStringLiteral("popVarData")),
         {QStringLiteral("cmdVarData1"), QStringLiteral("cmdVarData2"), QStringLiteral("cmdVarData3")});
    fill(menu(QStringLiteral("popVarOra")),
         {QStringLiteral("cmdVarOra1"), QStringLiteral("cmdVarOra2"), QStringLiteral("cmdVarOra3")});
    fill(menu(QStringLiteral("popVariabili")),
         {QStringLiteral("cmdVarRgs"), QStringLiteral("cmdVarPiva"), QStringLiteral("cmdVarCog"),
          QStringLiteral("cmdVarNom"), QStringLiteral("cmdVarCodFis"), QStringLiteral("cmdVarInd"),
          QStringLiteral("cmdVarCap"), QStringLiteral("cmdVarLoc"), QStringLiteral("cmdVarProv"),
          QStringLiteral("cmdVarTel"), QStringLiteral("cmdVarFax"), QStringLiteral("cmdVarCell"),
          QStringLiteral("cmdVarEmail"), sep, QStringLiteral("@popVarCampi"), QStringLiteral("@popVarData"),
          QStringLiteral("@popVarOra")});
    fill(menu(QStringLiteral("popTable")),
         {QStringLiteral("cmdTable"), sep, QStringLiteral("cmdTableInsRow"), QStringLiteral("cmdTableInsCol"), sep,
          QStringLiteral("cmdTableDelRow"), QStringLiteral("cmdTableDelCol")});
    fill(menu(QStringLiteral("popModuli")), moduli);
    fill(menu(QStringLiteral("popModifica")),
         {QStringLiteral("cmdTaglia"), QStringLiteral("cmdCopia"), QStringLiteral("cmdIncolla"),
          QStringLiteral("cmdSelezionaTutto"), sep, QStringLiteral("cmdUndo"), QStringLiteral("cmdRedo"), sep,
          QStringLiteral("cmdTrova"), sep, QStringLiteral("@popTable"), QStringLiteral("@popModuli")});

    // Only these seven menus go on the menu bar. The other menus are reached as submenus, or
    // through buttons on the toolbars.
    QMenuBar* menuBar = window->menuBar();
    menuBar->setObjectName(QStringLiteral("Menu"));
    for (const char* id :
         {"mnuFile", "mnuModifica", "mnuTesto", "mnuInsert", "mnuStrumenti", "mnuVisualizza", "mnuHelp"})
        menuBar->addMenu(menu(QString::fromLatin1(id)));

    // The bar is registered under its object name so that bar(id) finds it. Every bar goes to the
    // top area, and each later addToolBarBreak starts a new row. That gives TbMain and TbStrumenti
    // on the first row, TbTesto and TbInserisci on the second, and TbMessaggio on the third.
    auto makeBar = [&](const char* id, const char* name) {
        auto* bar = new QToolBar(QString::fromLatin1(name), window);
        bar->setObjectName(QString::fromLatin1(id));
        bar->setIconSize(QSize(20, 20));
        m_bars.insert(bar->objectName(), bar);
        window->addToolBar(Qt::TopToolBarArea, bar);
        return bar;
    };
    fill(makeBar("TbMain", "Principale"), {QStringLiteral("cmdNewMess"),
                                           QStringLiteral("cmdApriMess"),
                                           QStringLiteral("cmdSalva"),
                                           sep,
                                           QStringLiteral("cmdApriModelli"),
                                           sep,
                                           QStringLiteral("cmdApriWord"),
                                           QStringLiteral("cmdApriOutlook"),
                                           sep,
                                           QStringLiteral("cmdStampa"),
                                           sep,
                                           QStringLiteral("cmdTaglia"),
                                           QStringLiteral("cmdCopia"),
                                           QStringLiteral("cmdIncolla"),
                                           QStringLiteral("cmdSelezionaTutto"),
                                           sep,
                                           QStringLiteral("cmdUndo"),
                                           QStringLiteral("cmdRedo"),
                                           sep,
                                           QStringLiteral("cmdTrova"),
                                           sep,
                                           QStringLiteral("cmdShowDetails"),
                                           QStringLiteral("cmdShowBorder")});
    fill(makeBar("TbStrumenti", "Strumenti"),
         {QStringLiteral("cmdImpTXT"), QStringLiteral("cmdImpHTML"), sep, QStringLiteral("cmdCheckSpam")});
    window->addToolBarBreak();
    QToolBar* testo = makeBar("TbTesto", "Testo");
    // The combos are added before fill, so they come first on the bar, to the left of the colour
    // menu. They start empty. The font-name combo is editable, so a name can be typed as well as
    // picked.
    cmbFontName = new QComboBox(testo);
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    cmbFontName->setEditable(true);
    cmbFontName->setMinimumWidth(133);
    cmbFontSize = new QComboBox(testo);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setMinimumWidth(40);
    testo->addWidget(cmbFontName);
    testo->addWidget(cmbFontSize);
    // "@popColors" becomes a button that opens the colour menu at once. Nothing is filled into
    // popColors here.
    fill(testo, {QStringLiteral("@popColors"), sep, QStringLiteral("cmdBold"), QStringLiteral("cmdItalic"),
                 QStringLiteral("cmdUnderline"), sep, QStringLiteral("cmdNumerato"), QStringLiteral("cmdPuntato"),
                 QStringLiteral("cmdSX"), QStringLiteral("cmdDX"), sep, QStringLiteral("cmdLeft"),
                 QStringLiteral("cmdCenter"), QStringLiteral("cmdRight")});
    fill(makeBar("TbInserisci", "Inserisci"),
         {QStringLiteral("cmdImage"), QStringLiteral("cmdLink"), QStringLiteral("cmdHR"), QStringLiteral("cmdTable"),
          QStringLiteral("@popVariabili"), sep, QStringLiteral("cmdSocial"), QStringLiteral("@popSubRem")});
    window->addToolBarBreak();
    QToolBar* messaggio = makeBar("TbMessaggio", "Messaggio");
    // The buddy link lets the label's mnemonic move focus to the field. It is also how
    // EditorTextsUi finds this label when it sets texts for txtOggetto. The event filter lets
    // eventFilter below see key releases in the field.
    lblOggetto = new QLabel(QStringLiteral("Oggetto del messaggio:"), messaggio);
    lblOggetto->setObjectName(QStringLiteral("lblOggetto"));
    lblOggetto->setContentsMargins(4, 0, 4, 0);
    txtOggetto = new QLineEdit(messaggio);
    txtOggetto->setObjectName(QStringLiteral("txtOggetto"));
    txtOggetto->setMinimumWidth(360);
    txtOggetto->installEventFilter(this);
    lblOggetto->setBuddy(txtOggetto);
    messaggio->addWidget(lblOggetto);
    messaggio->addWidget(txtOggetto);
    fill(messaggio, {sep, QStringLiteral("cmdProprieta"), QStringLiteral("cmdRefresh"), sep,
                     QStringLiteral("cmdPriBassa"), QStringLiteral("cmdPriAlta")});
    // This runs after every bar is filled, because widgetForAction only returns a button once the
    // action is on the bar. Buttons whose action has no icon switch to text-only, so they show a
    // caption instead of an empty square. Examples are cmdProprieta, cmdSocial, and the menu
    // buttons such as popVariabili.
    for (QToolBar* bar : std::as_const(m_bars))
        for (QAction* a : bar->actions())
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(a)); button && a->icon().isNull())
                button->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // The status bar is created on first use by QMainWindow::statusBar(). The pane labels are
    // children of it.
    QStatusBar* status = window->statusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    // A stretching pane is added with stretch factor 1 and fills the left side. The others are
    // permanent widgets, placed on the right in the order they are created. Only stcHelp
    // stretches.
    auto pane = [&](const char* id, const QString& text, bool stretch) {
        auto* label = new QLabel(text, status);
        label->setObjectName(QString::fromLatin1(id));
        label->setContentsMargins(4, 0, 4, 0);
        if (stretch)
            status->addWidget(label, 1);
        else
            status->addPermanentWidget(label);
        return label;
    };
    stcHelp = pane("stcHelp", QStringLiteral("Pronto..."), true);
    stcX = pane("stcX", QStringLiteral("X: 0"), false);
    stcY = pane("stcY", QStringLiteral("Y: 0"), false);
    stcINS = pane("stcINS", QStringLiteral("INS"), false);
    stcCAPS = pane("stcCAPS", QStringLiteral("CAPS"), false);
    stcNUM = pane("stcNUM", QStringLiteral("NUM"), false);
    // The date is formatted in the current locale's short format once, at construction, and
    // nothing here refreshes it later.
    stcData = pane("stcData", QLocale().toString(QDate::currentDate(), QLocale::ShortFormat), false);
}

QAction* EditorCommandBars::add(const QString& id, const QString& caption, bool checkable)
{
    // Parenting the action to the window lets window->findChild<QAction*>(id) find it, which is
    // how EditorTextsUi relabels commands. The lambda copies id, so each action reports its own
    // id. m_order records creation order, since QHash iteration order is unspecified.
    auto* a = new QAction(caption, m_window);
    a->setObjectName(id);
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, [this, id] { emit commandClicked(id); });
    m_commands.insert(id, a);
    m_order << id;
    return a;
}

QMenu* EditorCommandBars::addMenu(const QString& id, const QString& caption)
{
    // Parented to the window, so findChild<QMenu*> on the window finds the menu by its id.
    auto* m = new QMenu(caption, m_window);
    m->setObjectName(id);
    m_menus.insert(id, m);
    return m;
}

// A "|" adds a separator, and "@id" adds the menu with that id as a submenu. Any other string is
// looked up as a command, and an id with no action is skipped silently.
void EditorCommandBars::fill(QMenu* target, const QStringList& items)
{
    for (const QString& item : items) {
        if (item == QLatin1String("|"))
            target->addSeparator();
        else if (item.startsWith(u'@'))
            target->addMenu(menu(item.mid(1)));
        else if (QAction* a = command(item))
            target->addAction(a);
    }
}

// This works like the menu overload, except that a submenu becomes a toolbar button whose popup
// mode is InstantPopup. A click then opens the menu directly rather than triggering the menu
// action.
void EditorCommandBars::fill(QToolBar* target, const QStringList& items)
{
    for (const QString& item : items) {
        if (item == QLatin1String("|")) {
            target->addSeparator();
        } else if (item.startsWith(u'@')) {
            QMenu* m = menu(item.mid(1));
            target->addAction(m->menuAction());
            if (auto* button = qobject_cast<QToolButton*>(target->widgetForAction(m->menuAction())))
                button->setPopupMode(QToolButton::InstantPopup);
        } else if (QAction* a = command(item)) {
            target->addAction(a);
        }
    }
}

// Returns false both for an unchecked command and for an id with no action.
bool EditorCommandBars::isChecked(const QString& id) const
{
    const QAction* a = command(id);
    return a && a->isChecked();
}

// An unknown id is ignored.
void EditorCommandBars::setChecked(const QString& id, bool on)
{
    if (QAction* a = command(id))
        a->setChecked(on);
}

// Only key releases in the subject field are reported, using the field's object name "txtOggetto"
// as the id. The event is then passed to the base class, which does not consume it, so the field
// still handles the key normally.
bool EditorCommandBars::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtOggetto && event->type() == QEvent::KeyRelease)
        emit commandKeyUp(txtOggetto->objectName());
    return QObject::eventFilter(watched, event);
}
