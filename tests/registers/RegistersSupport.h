#pragma once
// Answers for the lookups the register screens open.
#include "base/MemTable.h"
#include "registers/PartyLookup.h"
#include "support/ScreenDriver.h"

#include <QTableView>

namespace partiestest {

// A lookup answer: highlights the row with `code` (none when empty) and closes with Enter.
inline std::function<int(QDialog &)> chooseInLookup(const QString &code)
{
    return [code](QDialog &d) {
        auto &lookup = dynamic_cast<PartyLookup &>(d);
        if (code.isEmpty()) {
            vxtest::child<QLineEdit>(&lookup, "Edit1")->setText(QStringLiteral("NADA QUE EXISTA"));
        } else {
            vxtest::child<QLineEdit>(&lookup, "Edit1")->setText(QString());
            // The opening list holds 20 by name; search for the code's row if it is not there.
            if (!lookup.rows().locate(QStringLiteral("CODIGO"), code.toInt()))
                ADD_FAILURE() << "lookup has no row " << code.toStdString();
            vxtest::child<QTableView>(&lookup, "DBGrid1")->setCurrentIndex(lookup.rows().index(lookup.rows().currentRow(), 0));
        }
        lookup.accept();
        return int(QDialog::Accepted);
    };
}

} // namespace partiestest
