// Figures of the list window over lists of 1,000,000 recipients: one list
// whose root folder holds the N rows, and one with the same rows spread over
// 2,000 groups. Each group of figures works on a fresh copy of its list.
// Prints one "name value unit" line per figure; figures of the grouped list
// start with "grouped_". Usage: bench_list [--rows N] [--list-window-only]
#include "bench/BenchSupport.h"
#include "main/frame/ConfirmedActions.h"
#include "main/frame/ListDatabaseSchema.h"
#include "main/frame/Placement.h"
#include "main/frame/PostmireContext.h"
#include "main/groups/BlockList.h"
#include "main/groups/GroupCommands.h"
#include "main/groups/GroupTree.h"
#include "main/listwindow/BulkWork.h"
#include "main/listwindow/GridCommands.h"
#include "main/listwindow/RecipientCounters.h"
#include "main/listwindow/RecipientGridModel.h"
#include "main/listwindow/SearchCommands.h"
#include "main/listwindow/SearchConditions.h"
#include "main/listwindow/ui/frmMain.h"
#include "platform/Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTableView>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>

namespace {

// What every group of figures gets: the list, its connection, the row count
// and the printer of figures.
enum class Layout { RootFolder, Groups };

struct BenchContext
{
    QString folder;
    QString listPath;
    QSqlDatabase db;
    qint64 rows = 1000000;
    int groups = 2000;
    Layout layout = Layout::RootFolder;
    // The folder the list window's figures open and work on.
    qint64 figureFolder = 0;
    QString figureFolderName = QStringLiteral("Mailing List");
    const char* prefix = "";

    void report(const char* name, double value, const char* unit) const
    {
        std::printf("%s%s %.1f %s\n", prefix, name, value, unit);
        std::fflush(stdout);
    }
};

double timed(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

void check(int rc, sqlite3* h)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(h));
        std::exit(2);
    }
}

// The list: the groups, then N rows in the root folder or over the groups.
void buildList(BenchContext& b)
{
    ListDatabaseSchema::create(b.db);
    sqlite3* h = platform::Database::handle(b.db);
    // The data are the benchmark's own: written without a journal, then the
    // connection goes back to the program's settings for the figures.
    check(sqlite3_exec(h, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr), h);
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
    sqlite3_stmt* g = nullptr;
    check(sqlite3_prepare_v2(h, "INSERT INTO tb_gruppi (id, nome, id_up) VALUES (?, ?, 0)", -1, &g, nullptr), h);
    for (int i = 1; i <= b.groups; ++i) {
        const QByteArray name = QStringLiteral("Gruppo %1").arg(i).toUtf8();
        sqlite3_bind_int(g, 1, i);
        sqlite3_bind_text(g, 2, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(g), h);
        sqlite3_reset(g);
    }
    sqlite3_finalize(g);
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(h,
                             "INSERT INTO tb_destinatari (id_grp, sel, email, rgs, cog, nom, loc, cap, data1)"
                             " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                             -1, &s, nullptr),
          h);
    static const char* const surnames[] = {"Rossi",    "Bianchi", "Verdi",   "Russo", "Ferrari",
                                           "Esposito", "Romano",  "Colombo", "Ricci", "Marino"};
    static const char* const towns[] = {"Roma", "Milano", "Napoli", "Torino", "Palermo", "Genova", "Bologna"};
    {
        for (qint64 i = 0; i < b.rows; ++i) {
            const qint64 folder = b.layout == Layout::RootFolder ? 0 : 1 + (i % b.groups);
            const QByteArray email = QStringLiteral("r%1@example.com").arg(i).toUtf8();
            const QByteArray rgs = QStringLiteral("Ditta %1").arg((i * 7919) % b.rows).toUtf8();
            const QByteArray cap = QStringLiteral("%1").arg(10000 + i % 90000).toUtf8();
            const QByteArray date = QStringLiteral("2024-%1-%2")
                                        .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                        .toUtf8();
            sqlite3_bind_int64(s, 1, folder);
            sqlite3_bind_int(s, 2, 0);
            sqlite3_bind_text(s, 3, email.constData(), static_cast<int>(email.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 4, rgs.constData(), static_cast<int>(rgs.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 5, surnames[i % 10], -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 6, "Mario", -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 7, towns[i % 7], -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 8, cap.constData(), static_cast<int>(cap.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 9, date.constData(), static_cast<int>(date.size()), SQLITE_TRANSIENT);
            check(sqlite3_step(s), h);
            sqlite3_reset(s);
        }
    }
    sqlite3_finalize(s);
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
    // No statistics: the program never gathers them, so the plans measured
    // are the ones users get.
    check(sqlite3_exec(h, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr), h);
}

void settle()
{
    QApplication::processEvents();
}

// Bulk commands leave the copy of their pages into the list file to the
// background; the next figure starts once it is done, and its time is told
// apart.
void settleBulk()
{
    QElapsedTimer t;
    t.start();
    BulkWork::waitForCheckpoints();
    std::fprintf(stderr, "  background checkpoint finished %.1f ms later\n",
                 static_cast<double>(t.nsecsElapsed()) / 1e6);
}

// The list window: start-up, opening the big folder, counters, filter, bulk
// commands and search.
void listWindowFigures(BenchContext& b)
{
    PostmireContext& c = PostmireContext::instance();
    c.PATH_FILEIMP = b.folder + QLatin1Char('/');
    c.PATH_DATABASE = b.listPath;
    // A placement file as a first start leaves it, so nothing asks the user.
    Placement::designed().write(c.PATH_FILEIMP + QLatin1String(Placement::FileName));
    frmMain* w = nullptr;
    // Start-up without opening the big folder: the window, its panes and
    // layouts, the language and search panel.
    const double startup = timed([&] {
        w = new frmMain;
        w->setQuitHandler([] {});
        w->Form_Load();
        w->show();
        settle();
    });
    b.report("startup_ms", startup, "ms");
    b.report("startup_rss_mb", bench::rssMb(), "MB");

    const double open = timed([&] {
        w->OpenFolder(QStringLiteral("K%1").arg(b.figureFolder), b.figureFolderName);
        settle();
        w->findChild<QTableView*>(QStringLiteral("Grd"))->viewport()->repaint();
    });
    b.report("open_folder_ms", open, "ms");
    b.report("open_folder_rss_mb", bench::rssMb(), "MB");

    b.report("counters_ms", timed([&] {
                 RecipientCounters::statusTotals(b.db);
                 RecipientCounters::TotalCestino(b.db);
                 RecipientCounters::TotalBlockList(b.db);
                 RecipientCounters::TotalSubscribe(b.db);
             }),
             "ms");

    b.report("filter_ms", timed([&] {
                 w->filterBar().setText(QStringLiteral("email"), QStringLiteral("r12345@"));
                 w->GrdFilter_AfterEdit();
                 settle();
             }),
             "ms");
    w->filterBar().clear();
    w->GrdFilter_AfterEdit();

    b.report("select_all_ms", timed([&] { GridCommands::setSelection(b.db, b.figureFolder, true); }), "ms");
    settleBulk();
    b.report("deselect_all_ms", timed([&] { GridCommands::setSelection(b.db, b.figureFolder, false); }), "ms");
    settleBulk();

    const QStringList ops = QStringLiteral("eq|like|ne|gt|lt|ge|le").split(QLatin1Char('|'));
    const SearchConditions sc(
        {{QStringLiteral("Email"), QStringLiteral("email")}, {QStringLiteral("Localita"), QStringLiteral("loc")}}, ops);
    SearchConditions::Row r1;
    r1.caption = QStringLiteral("Email");
    r1.ops[0] = QStringLiteral("like");
    r1.values[0] = QStringLiteral("r99");
    SearchConditions::Row r2;
    r2.caption = QStringLiteral("Localita");
    r2.ops[0] = QStringLiteral("eq");
    r2.values[0] = QStringLiteral("Roma");
    b.report("search_ms", timed([&] {
                 SqlFilter f;
                 sc.build({r1, r2}, &f, nullptr);
                 RecipientGridModel m;
                 m.setConnectionName(QString::fromLatin1(PostmireContext::CONN_DATA));
                 m.setColumns(QStringList{QStringLiteral("id"), QStringLiteral("id_grp"), QStringLiteral("sel"),
                                          QStringLiteral("email"), QStringLiteral("rgs"), QStringLiteral("loc")});
                 m.setSearch(f);
                 m.reload();
                 m.idAt(0);
             }),
             "ms");

    GridCommands::setSelection(b.db, b.figureFolder, true);
    settleBulk();
    b.report("block_selected_ms", timed([&] { GridCommands::blockSelected(b.db, b.figureFolder, b.figureFolderName); }),
             "ms");
    settleBulk();
    b.report("empty_folder_ms", timed([&] { GridCommands::emptyFolder(b.db, -2, QStringLiteral("Block List")); }),
             "ms");
    settleBulk();
    w->hide();
    delete w;
}

// The groups tree and the group commands: the tree's load over the 2,000
// groups, a split of the root folder by a field of 1,000 values, the deletion
// of a branch of 500 of those groups and the block-list cleaning against
// 100,000 blocked addresses.
void groupsFigures(BenchContext& b)
{
    sqlite3* h = platform::Database::handle(b.db);
    b.report("tree_load_ms", timed([&] { GroupTree::build(b.db, 0); }), "ms");

    // Every root row gets one of 1,000 values to split by.
    check(sqlite3_exec(h, "UPDATE tb_destinatari SET campo1 = 'Valore ' || (id % 1000) WHERE id_grp = 0", nullptr,
                       nullptr, nullptr),
          h);
    const qint64 rootRows = RecipientCounters::folderCounts(b.db, 0).total;
    QList<GroupCommands::Group> made;
    b.report("split_ms", timed([&] { made = GroupCommands::split(b.db, 0, QStringLiteral("campo1")); }), "ms");
    std::fprintf(stderr, "split of %lld rows made %lld groups\n", static_cast<long long>(rootRows),
                 static_cast<long long>(made.size()));

    // A branch: one group holding 500 of the split groups.
    const qint64 branch = GroupCommands::createGroup(b.db, QStringLiteral("Branch"), 0);
    for (int i = 0; i < made.size() && i < 500; ++i)
        GroupCommands::moveGroup(b.db, made.at(i).id, branch);
    const qint64 branchRows =
        platform::Database::scalar(b.db,
                                   QStringLiteral("SELECT count(*) FROM tb_destinatari WHERE id_grp IN"
                                                  " (SELECT id FROM tb_gruppi WHERE id_up = ?)"),
                                   {branch})
            .toLongLong();
    b.report("delete_branch_ms", timed([&] { ConfirmedActions::EliminaNodiRecorsivi(b.db, branch); }), "ms");
    std::fprintf(stderr, "branch of %lld recipients deleted\n", static_cast<long long>(branchRows));

    // 100,000 blocked addresses, a tenth of the grouped rows' addresses among them.
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h);
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(h, "INSERT INTO tb_destinatari (id_grp, sel, email) VALUES (-2, 0, ?)", -1, &s, nullptr),
          h);
    const qint64 blocked = qMin<qint64>(100000, qMax<qint64>(1, b.rows / 10));
    for (qint64 i = 0; i < blocked; ++i) {
        const QByteArray email = QStringLiteral("R%1@Example.com").arg(i * 10).toUtf8();
        sqlite3_bind_text(s, 1, email.constData(), static_cast<int>(email.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(s), h);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h);
    qint64 moved = 0;
    b.report("blocklist_clean_ms", timed([&] { moved = BlockList::clean(b.db); }), "ms");
    std::fprintf(stderr, "block-list cleaning moved %lld rows\n", static_cast<long long>(moved));
}

// Each group of figures with the layout of the list it works on (a fresh copy).
// Further groups of figures join here as functions of their own.
struct FigureGroup
{
    std::function<void(BenchContext&)> run;
    Layout layout;
    const char* prefix;
};
const FigureGroup figureGroups[] = {
    {listWindowFigures, Layout::RootFolder, ""},
    {listWindowFigures, Layout::Groups, "grouped_"},
    {groupsFigures, Layout::RootFolder, ""},
};

void openList(BenchContext& b)
{
    b.db = platform::Database::open(b.listPath, QString::fromLatin1(PostmireContext::CONN_DATA));
}

void closeList(BenchContext& b)
{
    BulkWork::waitForCheckpoints();
    b.db = QSqlDatabase();
    platform::Database::close(QString::fromLatin1(PostmireContext::CONN_DATA));
}

void removeList(const QString& path)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir temp;
    qputenv("POSTMIRE_DOCUMENTS", temp.path().toUtf8());
    qputenv("POSTMIRE_CONFIG", (temp.path() + QStringLiteral("/config")).toUtf8());
    QApplication app(argc, argv);
    BenchContext b;
    bool listWindowOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--rows" && i + 1 < argc)
            b.rows = QByteArray(argv[i + 1]).toLongLong();
        if (QByteArray(argv[i]) == "--list-window-only")
            listWindowOnly = true;
    }
    if (b.rows < b.groups)
        b.groups = static_cast<int>(qMax<qint64>(1, b.rows));
    b.folder = temp.path();
    b.listPath = temp.path() + QStringLiteral("/pmr_data.mdb");
    // Each layout is built once into a file of its own; every group of
    // figures gets a fresh copy, so no group sees what another one changed.
    QHash<int, QString> built;
    for (const Layout layout : {Layout::RootFolder, Layout::Groups}) {
        const QString path = temp.path() + QStringLiteral("/layout%1.mdb").arg(static_cast<int>(layout));
        b.layout = layout;
        b.listPath = path;
        openList(b);
        QElapsedTimer t;
        t.start();
        buildList(b);
        std::fprintf(stderr, "list of %lld rows (%s) built in %.1f s\n", static_cast<long long>(b.rows),
                     layout == Layout::RootFolder ? "root folder" : "groups",
                     static_cast<double>(t.elapsed()) / 1000.0);
        closeList(b);
        built.insert(static_cast<int>(layout), path);
    }
    b.listPath = temp.path() + QStringLiteral("/pmr_data.mdb");
    for (const FigureGroup& group : figureGroups) {
        if (listWindowOnly && group.run.target<void (*)(BenchContext&)>() &&
            *group.run.target<void (*)(BenchContext&)>() != listWindowFigures)
            continue;
        removeList(b.listPath);
        if (!QFile::copy(built.value(static_cast<int>(group.layout)), b.listPath)) {
            std::fprintf(stderr, "cannot copy the list\n");
            return 2;
        }
        b.layout = group.layout;
        b.prefix = group.prefix;
        b.figureFolder = group.layout == Layout::RootFolder ? 0 : 1;
        b.figureFolderName =
            group.layout == Layout::RootFolder ? QStringLiteral("Mailing List") : QStringLiteral("Gruppo 1");
        openList(b);
        group.run(b);
        closeList(b);
    }
    return 0;
}
