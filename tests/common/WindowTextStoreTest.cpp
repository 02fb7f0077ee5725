// Keyed window texts kept for a program and put on its windows, built before
// or after the texts arrive.
#include "common/WindowTextStore.h"
#include "common/WindowTextKey.h"
#include "common/ui/WindowTextBinding.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window title or a label's caption.
struct LabelTarget
{
    QString window;
    QString object; // empty for the title

    static std::optional<LabelTarget> parse(const QString& key)
    {
        const std::optional<WindowTextKey> k = WindowTextKey::read(key);
        if (!k)
            return std::nullopt;
        if (k->shape == WindowTextKey::Shape::WindowCaption)
            return LabelTarget{k->window, {}};
        if (k->shape == WindowTextKey::Shape::Control && k->property == QLatin1String("Caption"))
            return LabelTarget{k->window, k->object};
        return std::nullopt;
    }
};

class LabelTexts : public WindowTextStore<LabelTexts, LabelTarget>
{
public:
    static QStringList keyTable()
    {
        return {QStringLiteral("frmA.Caption"), QStringLiteral("frmA.lblNome.Caption"),
                QStringLiteral("frmA.lblEmail.Caption"), QStringLiteral("frmB.lblNome.Caption"),
                // In the table but of no shape a window takes.
                QStringLiteral("frmA.lblNome.Text")};
    }
};

void applyLabel(QWidget* window, const LabelTexts::Entry& e)
{
    if (e.target.object.isEmpty())
        window->setWindowTitle(e.text);
    else if (auto* label = window->findChild<QLabel*>(e.target.object))
        label->setText(e.text);
}

using Binding = WindowTextBinding<LabelTexts, &applyLabel>;

class WindowTextStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { LabelTexts::clear(); }
    void TearDown() override { LabelTexts::clear(); }

    static std::unique_ptr<QWidget> window(const QString& name, QLabel** nome)
    {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(name);
        *nome = new QLabel(QStringLiteral("Nome"), w.get());
        (*nome)->setObjectName(QStringLiteral("lblNome"));
        return w;
    }

    static QStringList keysOf(const QString& window)
    {
        QStringList keys;
        for (const LabelTexts::Entry& e : LabelTexts::textsOf(window))
            keys << e.key + u'=' + e.text;
        return keys;
    }
};

} // namespace

TEST_F(WindowTextStoreTest, KeepsTheTextsOfItsKeysByWindow)
{
    EXPECT_TRUE(LabelTexts::assign(QStringLiteral("frmA.lblNome.Caption"), QStringLiteral("Name")));
    EXPECT_TRUE(LabelTexts::assign(QStringLiteral("frmA.Caption"), QStringLiteral("Window A")));
    EXPECT_TRUE(LabelTexts::assign(QStringLiteral("frmB.lblNome.Caption"), QStringLiteral("Name B")));
    // A later text of a key replaces the earlier one where it stood.
    EXPECT_TRUE(LabelTexts::assign(QStringLiteral("frmA.lblNome.Caption"), QStringLiteral("Full name")));
    EXPECT_EQ(keysOf(QStringLiteral("frmA")),
              QStringList({QStringLiteral("frmA.lblNome.Caption=Full name"), QStringLiteral("frmA.Caption=Window A")}));
    EXPECT_EQ(keysOf(QStringLiteral("frmB")), QStringList({QStringLiteral("frmB.lblNome.Caption=Name B")}));

    // Keys outside the table, spelt otherwise, or of no shape are not kept.
    EXPECT_FALSE(LabelTexts::assign(QStringLiteral("frmC.Caption"), QStringLiteral("x")));
    EXPECT_FALSE(LabelTexts::assign(QStringLiteral("frmA.lblnome.Caption"), QStringLiteral("x")));
    EXPECT_FALSE(LabelTexts::assign(QStringLiteral("frmA.lblNome.Text"), QStringLiteral("x")));
    EXPECT_TRUE(LabelTexts::textsOf(QStringLiteral("frmC")).isEmpty());
    EXPECT_EQ(LabelTexts::textsOf(QStringLiteral("frmA")).size(), 2);
    EXPECT_TRUE(LabelTexts::isKey(QStringLiteral("frmA.lblNome.Text")));
    EXPECT_EQ(LabelTexts::keys().size(), 5);

    LabelTexts::clear();
    EXPECT_TRUE(LabelTexts::textsOf(QStringLiteral("frmA")).isEmpty());
}

TEST_F(WindowTextStoreTest, WindowsTakeTheirTextsWhenBuiltAndFollowLaterOnes)
{
    LabelTexts::assign(QStringLiteral("frmA.Caption"), QStringLiteral("Window A"));
    LabelTexts::assign(QStringLiteral("frmA.lblNome.Caption"), QStringLiteral("Name"));

    QLabel* nomeA = nullptr;
    QLabel* nomeB = nullptr;
    QLabel* nomeGone = nullptr;
    const auto a = window(QStringLiteral("frmA"), &nomeA);
    const auto b = window(QStringLiteral("frmB"), &nomeB);
    auto gone = window(QStringLiteral("frmA"), &nomeGone);
    Binding::apply(a.get());
    Binding::apply(b.get());
    Binding::apply(gone.get());
    Binding::apply(nullptr);
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Window A"));
    EXPECT_EQ(nomeA->text(), QStringLiteral("Name"));
    // No text for window B yet: its own caption stays.
    EXPECT_EQ(nomeB->text(), QStringLiteral("Nome"));

    // A window closed meanwhile is passed over; the others follow.
    gone.reset();
    LabelTexts::assign(QStringLiteral("frmA.lblNome.Caption"), QStringLiteral("Full name"));
    LabelTexts::assign(QStringLiteral("frmB.lblNome.Caption"), QStringLiteral("Name B"));
    EXPECT_EQ(nomeA->text(), QStringLiteral("Full name"));
    EXPECT_EQ(nomeB->text(), QStringLiteral("Name B"));

    // A text for a label the window does not have changes nothing.
    LabelTexts::assign(QStringLiteral("frmA.lblEmail.Caption"), QStringLiteral("E-mail"));
    EXPECT_EQ(nomeA->text(), QStringLiteral("Full name"));
    EXPECT_EQ(a->windowTitle(), QStringLiteral("Window A"));
}
