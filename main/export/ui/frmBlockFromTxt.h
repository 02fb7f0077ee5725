#pragma once

#include "main/export/ui/AddressFileWindow.h"

// Adds to the block list the addresses a text file lists.
class frmBlockFromTxt : public AddressFileWindow
{
    Q_OBJECT
public:
    explicit frmBlockFromTxt(QWidget* parent = nullptr);
};
