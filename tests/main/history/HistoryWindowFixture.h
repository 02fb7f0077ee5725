#pragma once

#include "HistoryFixture.h"

#include "main/frame/ui/frmMessage.h"

#include <QPushButton>
#include <QWidget>

// The history databases of HistoryFixture with the message host installed,
// so the history windows' messages show as the program shows them.
class HistoryWindowFixture : public HistoryFixture
{
protected:
    void SetUp() override
    {
        HistoryFixture::SetUp();
        host = frmMessage::install(PostmireContext::instance());
    }
    void TearDown() override
    {
        delete host;
        HistoryFixture::TearDown();
    }
    static QPushButton* button(const QWidget& w, const char* name)
    {
        return w.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    frmMessage* host = nullptr;
};
