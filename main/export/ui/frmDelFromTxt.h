#pragma once

#include "main/export/ui/AddressFileWindow.h"

// Deletes from every folder of the list the recipients whose addresses a text
// file lists.
class frmDelFromTxt : public AddressFileWindow
{
    Q_OBJECT
public:
    explicit frmDelFromTxt(QWidget* parent = nullptr);
};
