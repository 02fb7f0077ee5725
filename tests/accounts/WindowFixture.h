/*
 * A Google Test fixture that gives each test its own data folder and opens the account program's
 * main window on it. SetUp resets the shared context and log, then builds the list database with
 * two groups, "Clienti" at the top and "Roma" under it, through a connection it closes before the
 * test runs. A test calls open() to load and show the window. It arms watchModal or answerNext
 * before the action that opens a dialog, because their timers only act on a modal window once it
 * is up. It reads back what the window saved through accounts() and stored(). TearDown removes
 * pending watchers first, then closes the window, resets the shared state and drops the fixture's
 * own connections.
 */
#pragma once

#include "accounts/LedgeronContext.h"
#include "accounts/LedgeronLog.h"
#include "accounts/ui/AccountGrid.h"
#include "accounts/ui/BounceTab.h"
#include "accounts/ui/SenderTab.h"
#include "accounts/ui/SubRemTab.h"
#include "accounts/ui/TabControl.h"
#include "accounts/ui/frmMain.h"
#include "common/ui/TaskDialog.h"
#include "common/ui/bMessage.h"
#include "main/frame/ListDatabaseSchema.h"
#include "platform/Database.h"
#include "platform/Paths.h"
#include "tests/common/ModalDriver.h"
#include "tests/support/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The account program's window on a data folder of the test's own: a list
// database with a few groups and the account database the window makes.
class WindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The context is a process-wide instance, so without this reset the arguments and state of
        // the previous test would still be there.
        context().reset();
        LedgeronLog::reset();
        dataFolder = platform::Paths::dataFolder();
        // mkpath creates any missing parent folders and also succeeds when the folder already
        // exists.
        QDir().mkpath(dataFolder);
        {
            // The inner scope destroys the `list` handle before the named connection is closed
            // below, so no copy of it is still alive at that point.
            QSqlDatabase list =
                platform::Database::open(dataFolder + QStringLiteral("pmr_data.mdb"), QStringLiteral("fixture_list"));
            ListDatabaseSchema::create(list);
            // The top group is stored with parent 0, and "Roma" gets the new id of "Clienti" as
            // its parent; both ids are kept in the fields for the tests to use.
            clienti = group(list, QStringLiteral("Clienti"), 0);
            roma = group(list, QStringLiteral("Roma"), clienti);
        }
        platform::Database::close(QStringLiteral("fixture_list"));
    }
    void TearDown() override
    {
        // The watch timers are children of `watchers`, so deleting it first stops any pending
        // watch from acting on a dialog while the window closes.
        watchers.reset();
        closeWindow();
        context().reset();
        LedgeronLog::reset();
        // Only the connections that were actually opened are closed; `fixture_acc` exists only if
        // a test called accounts().
        for (const QString& name : {QStringLiteral("fixture_acc"), QStringLiteral("fixture_list")}) {
            if (QSqlDatabase::contains(name))
                platform::Database::close(name);
        }
    }
    static qint64 group(const QSqlDatabase& list, const QString& name, qint64 parent)
    {
        // The id the database gave the inserted row is returned as the group's id.
        return platform::Database::exec(list, QStringLiteral("INSERT INTO tb_gruppi (nome, id_up) VALUES (?, ?)"),
                                        {name, parent})
            .lastInsertId()
            .toLongLong();
    }
    static LedgeronContext& context() { return LedgeronContext::instance(); }

    // The arguments must be set before the window is built, because the window takes the context
    // when it is constructed. A failed Form_Load records a non-fatal failure with its error text,
    // and the window is still shown and returned.
    ledgeron::frmMain& open(const QStringList& arguments = {})
    {
        context().arguments = arguments;
        window = std::make_unique<ledgeron::frmMain>(context());
        QString error;
        const bool loaded = window->Form_Load(&error);
        EXPECT_TRUE(loaded) << error.toStdString();
        window->closeSplash();
        window->show();
        // Lets the window paint and run its queued work before the test starts acting on it.
        QApplication::processEvents();
        return *window;
    }
    void closeWindow()
    {
        // With no window open this does nothing, so TearDown can call it after a test that already
        // closed the window.
        if (!window)
            return;
        window->close();
        window.reset();
    }
    // Another connection on the account database, for checks.
    QSqlDatabase accounts()
    {
        // The connection is opened on first use and reused by later calls in the same test.
        if (!QSqlDatabase::contains(QStringLiteral("fixture_acc")))
            return platform::Database::open(dataFolder + QStringLiteral("pmr_account.mdb"),
                                            QStringLiteral("fixture_acc"));
        return QSqlDatabase::database(QStringLiteral("fixture_acc"));
    }
    QVariant stored(const QString& sql, const QVariantList& values = {})
    {
        // Runs the query with its bound values on the checking connection and returns the single
        // value it produces.
        return platform::Database::scalar(accounts(), sql, values);
    }

    // What a message dialog said.
    struct Shown
    {
        // Stays false if no matching dialog ever appeared, so a test can tell "not shown" apart
        // from "shown with empty text".
        bool seen = false;
        QString title;
        QString instruction;
        QString content;
        QString actionKey;
    };
    // Acts on the next modal window of type T that the filter accepts; the
    // watch ends with the test.
    template <class T>
    void watchModal(std::function<void(T&)> action, std::function<bool(T&)> accept = {})
    {
        // Parenting the timer to `watchers` deletes it in TearDown if no matching dialog ever
        // appeared.
        auto* timer = new QTimer(watchers.get());
        timer->setInterval(2);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, action, accept] {
            auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
            // A window is skipped if it is not of type T, is hidden, was already taken by another
            // watch, or is refused by the filter. It is then tried again on the next tick, every 2
            // ms.
            if (!w || !w->isVisible() || w->property("driven").toBool() || (accept && !accept(*w)))
                return;
            // The mark is set before anything else, so other watch timers that are still running
            // leave this dialog alone.
            w->setProperty("driven", true);
            w->installEventFilter(new testsupport::DrivenMark(w));
            // The timer is stopped before the action runs, so it cannot fire again during any
            // event loop the action starts; this makes each watch act once.
            timer->stop();
            timer->deleteLater();
            action(*w);
        });
        timer->start();
    }
    // Answers the next message dialog with the button and records it.
    std::shared_ptr<Shown> answerNext(int button = 1, std::function<bool(TaskDialog&)> accept = {})
    {
        // The record is shared with the timer's lambda, so the test can read it after the action
        // that opened the dialog returns.
        auto shown = std::make_shared<Shown>();
        watchModal<TaskDialog>(
            [shown, button](TaskDialog& d) {
                shown->seen = true;
                shown->title = d.windowTitle();
                shown->instruction = d.mainInstruction();
                shown->content = d.content();
                shown->actionKey = d.actionKey();
                d.clickButton(button);
            },
            accept);
        return shown;
    }
    // A click on a cell, as the user makes it (rows counted from 1).
    static void clickCell(ledgeron::AccountGrid* grid, int row, int col)
    {
        // Rows are counted from 1 here and from 0 in the model. For example, row 1, column 2
        // clicks the center of model index (0, 2), in viewport coordinates.
        const QRect r = grid->visualRect(grid->model()->index(row - 1, col));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void click(QAbstractButton* button)
    {
        // A fatal failure here returns only from this helper; the calling test goes on unless it
        // checks for fatal failures.
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        button->click();
    }

    // Owns every watch timer, so that all of them can be removed together.
    std::unique_ptr<QObject> watchers = std::make_unique<QObject>();
    QString dataFolder;
    // Ids of the two groups SetUp inserts into the list database.
    qint64 clienti = 0;
    qint64 roma = 0;
    std::unique_ptr<ledgeron::frmMain> window;
};
