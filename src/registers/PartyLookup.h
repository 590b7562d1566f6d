#pragma once
// PartyLookup: the client (TFormBusca) and supplier (TFormBuscaForne) lookups, "Busca".
// One dialog, told apart by its setup. Whatever way it closes, SelectedCode holds the highlighted
// code (empty for an empty list).
#include "data/PartyStore.h"

#include <QDialog>
#include <QVector>
#include <memory>
#include <optional>
#include <utility>

class QRadioButton;
namespace vx {
class MemTable;
}
namespace Ui {
class PartyLookup;
}

struct PartyLookupSetup {
    struct Search {
        QString caption;       // option caption; empty when the dialog has no option group
        parties::SearchBy by;
    };
    QString banner;
    parties::Kind kind;
    QString optionsTitle;
    QVector<Search> searches;  // the first is selected on opening
};

class PartyLookup : public QDialog {
    Q_OBJECT
public:
    PartyLookup(const PartyLookupSetup &setup, QWidget *parent);
    ~PartyLookup() override;

    vx::MemTable &rows() const { return *m_rows; }

    void done(int result) override;     // FormClose: SelectedCode

private:
    void Edit1Change();                 // search on every change of the text
    void load(const std::optional<QString> &pattern);   // the first by name when none
    int chosenSearch() const;

    PartyLookupSetup m_setup;
    std::unique_ptr<Ui::PartyLookup> ui;
    vx::MemTable *m_rows;
    QVector<QRadioButton *> m_options;
    std::optional<std::pair<int, QString>> m_last;      // search and pattern last listed
};
