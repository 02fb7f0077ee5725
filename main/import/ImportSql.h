#pragma once

#include <QString>

// SQL of the import. Column names in "%1" come only from the import's own
// column list; every value is a bound parameter.
namespace ImportSql {

// %1: ",col,col..." and %2: ",?,?..." for the written columns.
inline const QString InsertRecipient = QStringLiteral("INSERT INTO tb_destinatari (id_grp%1) VALUES (?%2)");
// The address index answers without reading a row; the column compares
// without letter case.
inline const QString AddressInList = QStringLiteral("SELECT 1 FROM tb_destinatari WHERE email = ? LIMIT 1");

// The addresses that begin with a given text (column order, without letter
// case for A-Z): bound the text and the text followed by the highest
// character.
inline const QString AddressesFrom = QStringLiteral("SELECT email FROM tb_destinatari WHERE email >= ? AND email < ?");

} // namespace ImportSql
