/*
 * Drives the date item of the recipient editor the way a user does and checks what ends up in the
 * database and on screen. The user either types into the editor's line edit and presses Return, or
 * picks a day in its calendar popup. loadWith seeds one recipient with a given data1 value, loads
 * the window and finds the item. openEditor and type depend on the prp and item fields that
 * loadWith sets, so they must be called after it. Each check reads data1 back from the database
 * and compares the item's shown text (column 1).
 */
#include "GroupsWindowFixture.h"

#include "common/ui/TaskDialog.h"
#include "main/groups/ui/PropertyGrid.h"
#include "main/language/bVAR.h"
#include "tests/common/ModalDriver.h"
#include "tests/support/CaseName.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace {

// Dates in the recipient editor, typed or picked, as a person enters them.
class RecipientEditorDates : public GroupsWindowFixture
{
protected:
    // The value is written with a direct UPDATE before load(), so the editor starts from exactly
    // this stored value and not from anything it entered itself. A null QVariant stores NULL.
    void loadWith(const QVariant& data1)
    {
        id = add(0, QStringLiteral("a@x.it"));
        platform::Database::exec(db, QStringLiteral("UPDATE tb_destinatari SET data1 = ? WHERE id = ?"), {data1, id});
        load();
        ASSERT_EQ(dest->IdDestinatario(), id);
        prp = dest->prp();
        item = dest->itemOf(QStringLiteral("data1"));
        ASSERT_NE(item, nullptr);
    }
    // Opens the date item's editor as a click on it does.
    QWidget* openEditor()
    {
        // Scrolling first keeps the row inside the viewport. editItem on column 1 opens the
        // delegate editor, and processEvents lets it be built before findChild looks it up by
        // object name. The result is nullptr when no editor appeared.
        prp->scrollToItem(item);
        prp->setCurrentItem(item, 1);
        prp->editItem(item, 1);
        QApplication::processEvents();
        return prp->findChild<QWidget*>(QStringLiteral("dateEditor"));
    }
    void type(const QString& text)
    {
        ASSERT_NE(openEditor(), nullptr);
        auto* line = prp->findChild<QLineEdit*>(QStringLiteral("dateText"));
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(line->isVisible());
        // keyClicks with an empty string sends no keys, so an empty entry is made with a single
        // Delete press instead. Return then commits whatever the line holds.
        if (text.isEmpty())
            QTest::keyClick(line, Qt::Key_Delete);
        else
            QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Reads data1 for the seeded id from the database, so the checks see what was saved rather
    // than what the grid shows.
    QVariant stored() { return value(id, QStringLiteral("data1")); }

    qint64 id = 0;
    PropertyGrid* prp = nullptr;
    QTreeWidgetItem* item = nullptr;
};

// One typed entry and the ISO date expected in data1. name only labels the case.
struct TypedCase
{
    const char* name;
    const char* typed;
    const char* stored; // nullptr: no date
};

class TypedDates : public RecipientEditorDates, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P(TypedDates, AreStoredAsTyped)
{
    const TypedCase& c = GetParam();
    // Every case starts from a real date, 2024-03-01. A null result therefore proves the entry
    // replaced it.
    loadWith(QStringLiteral("2024-03-01"));
    type(QString::fromUtf8(c.typed));
    // Two checks run here. The stored value must match the case, and the item's text must show the
    // stored ISO date reformatted as dd/MM/yyyy: "2024-03-15" shows as "15/03/2024". A case with
    // no date shows "01/01/1111" instead.
    if (c.stored)
        EXPECT_EQ(stored().toString(), QString::fromLatin1(c.stored));
    else
        EXPECT_TRUE(stored().isNull()) << stored().toString().toStdString();
    // The editor shows what was stored.
    EXPECT_EQ(item->text(1),
              c.stored
                  ? QDate::fromString(QString::fromLatin1(c.stored), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"))
                  : QStringLiteral("01/01/1111"));
}

// "15.3.24" uses dots and a two-digit year, yet stores 2024-03-15. ISO text is accepted as typed.
// An emptied field and the literal "01/01/1111" both store NULL, so the no-date display text typed
// back in counts as no date.
INSTANTIATE_TEST_SUITE_P(Cases, TypedDates,
                         ::testing::Values(TypedCase{"DayMonthYear", "15/03/2024", "2024-03-15"},
                                           TypedCase{"ShortYearWithDots", "15.3.24", "2024-03-15"},
                                           TypedCase{"IsoText", "2023-12-31", "2023-12-31"},
                                           TypedCase{"Emptied", "", nullptr},
                                           TypedCase{"NoDateValue", "01/01/1111", nullptr}),
                         testsupport::CaseName());

// type() reopens the editor on each call, so this checks that a second commit on the same item is
// saved as well.
TEST_F(RecipientEditorDates, ASecondDateTypedIsStoredToo)
{
    loadWith(QStringLiteral("2024-03-01"));
    type(QStringLiteral("15/03/2024"));
    EXPECT_EQ(stored().toString(), QStringLiteral("2024-03-15"));
    type(QStringLiteral("16/04/2025"));
    EXPECT_EQ(stored().toString(), QStringLiteral("2025-04-16"));
}

TEST_F(RecipientEditorDates, ATextThatIsNoDateIsRefusedAndTheDateStays)
{
    loadWith(QStringLiteral("2024-03-01"));
    QString told;
    // The handler is registered before typing because the refusal dialog is modal and would block
    // type(). It records the dialog title and ends the dialog with done(1). QTRY_COMPARE keeps
    // polling until the title arrives.
    testsupport::onNextModal<TaskDialog>([&](TaskDialog& d) {
        told = d.windowTitle();
        d.done(1);
    });
    type(QStringLiteral("31/02/2024"));
    QTRY_COMPARE(told, bVAR::InsDataValida);
    EXPECT_EQ(stored().toString(), QStringLiteral("2024-03-01"));
    EXPECT_EQ(item->text(1), QStringLiteral("01/03/2024"));
}

// The calendar of an empty date opens at today, and always lies inside the
// screen, even for an editor at the screen's bottom right corner.
TEST_F(RecipientEditorDates, CalendarOfAnEmptyDateOpensAtTodayInsideTheScreen)
{
    // A null QString variant stores NULL, so the item starts with no date.
    loadWith(QVariant(QMetaType::fromType<QString>()));
    EXPECT_EQ(item->text(1), QStringLiteral("01/01/1111"));
    const QRect screen = main->screen()->availableGeometry();
    // The window is moved so its frame's bottom-right corner meets the bottom-right corner of the
    // available screen area. QRect::right() is x + width − 1, hence the + 1: for a screen 1920
    // wide starting at 0 and a 700-wide frame, x = 1919 + 1 − 700 = 1220.
    main->resize(700, 450);
    main->move(screen.right() + 1 - main->frameGeometry().width(),
               screen.bottom() + 1 - main->frameGeometry().height());
    QApplication::processEvents();
    QWidget* editor = openEditor();
    ASSERT_NE(editor, nullptr);
    editor->findChild<QToolButton*>(QStringLiteral("dateCalendarButton"))->click();
    auto* calendar = editor->findChild<QCalendarWidget*>(QStringLiteral("dateCalendar"));
    ASSERT_NE(calendar, nullptr);
    QWidget* popup = calendar->window();
    ASSERT_TRUE(popup->isVisible());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(calendar->yearShown(), today.year());
    EXPECT_EQ(calendar->monthShown(), today.month());
    EXPECT_TRUE(screen.contains(popup->frameGeometry()))
        << popup->frameGeometry().x() << "," << popup->frameGeometry().y() << " " << popup->width() << "x"
        << popup->height();
    // A day picked in the calendar is stored.
    const QDate picked(today.year(), today.month(), 1);
    // Day 1 of the shown month is always inside the page that is open. Return is sent to the
    // calendar's focus widget, or to the calendar itself when it has none, to confirm the pick as
    // a keyboard user would.
    calendar->setSelectedDate(picked);
    QTest::keyClick(calendar->focusWidget() ? calendar->focusWidget() : calendar, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(stored().toString(), picked.toString(Qt::ISODate));
}

} // namespace
