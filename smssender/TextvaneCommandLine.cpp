/*
 * Reads the campaign number from the program arguments. For example, ["\"ID=57\""] loses its
 * quotes and gives Campaign with id 57; ["X=1"] gives Campaign with id 0; "ID=2.5" rounds to 2.
 */
#include "smssender/TextvaneCommandLine.h"

#include <QLocale>

#include <cmath>
#include <limits>

TextvaneCommandLine TextvaneCommandLine::parse(const QStringList& arguments)
{
    TextvaneCommandLine r;
    QString line = arguments.join(u' ').trimmed();
    for (const QChar c : QStringLiteral("\"'{}[]()"))
        line.remove(c);
    if (line.isEmpty())
        return r;
    // Empty parts are kept, so two blanks in a row make the line Invalid.
    for (const QString& part : line.split(u' ')) {
        const qsizetype eq = part.indexOf(u'=');
        if (part.isEmpty() || eq < 0) {
            r.outcome = Outcome::Invalid;
            r.error = part.isEmpty() ? QStringLiteral("Empty part in the command line")
                                     : QStringLiteral("No \"=\" in the command line part \"%1\"").arg(part);
            return r;
        }
        if (part.left(eq) != QLatin1String("ID"))
            continue;
        const qsizetype next = part.indexOf(u'=', eq + 1);
        // Only the text between the first and the second "=" counts, so "ID=5=9" reads 5.
        const QString value = part.mid(eq + 1, next < 0 ? -1 : next - eq - 1);
        bool ok = false;
        // The C locale makes "." the decimal sign whatever the system locale is.
        const double number = QLocale::c().toDouble(value, &ok);
        // A campaign number is a 32-bit number; halves round to even as
        // the system's conversion does.
        if (!ok || !std::isfinite(number) || std::nearbyint(number) < std::numeric_limits<qint32>::min() ||
            std::nearbyint(number) > std::numeric_limits<qint32>::max()) {
            r.outcome = Outcome::Invalid;
            r.error = QStringLiteral("The campaign number \"%1\" is not valid").arg(value);
            return r;
        }
        r.id = static_cast<qint64>(std::nearbyint(number));
    }
    r.outcome = Outcome::Campaign;
    return r;
}
