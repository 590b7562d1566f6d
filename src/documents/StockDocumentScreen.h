#pragma once
// TFormNFEntrada, "Entrada de Notas Fiscais", and TFormNFSaida, "Saidas diversos Itens": the goods
// receipt and the goods issue. One screen; what differs between them is data.
#include "documents/NfeImportRules.h"
#include "documents/StockDocumentRules.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
namespace vx {
class MaskEdit;
class MemTable;
} // namespace vx

namespace documents {

class StockDocumentScreen : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        Direction direction;
        QString caption, header, panelTitle;
        QString documentCaption, observationCaption, partyCaption;
        QString productNotFound;      // the two screens spell it differently
        QString removeQuestion;       // "&Estornar"
        QString printCaption, processCaption;
        bool datedStock;              // the stock shown: dated window, or all time
    };
    StockDocumentScreen(const Setup &setup, QWidget *parent);

    void Edit1Enter();         // the product box is entered: emptied for the next line
    void Edit1Exit();          // the product
    void Edit5Exit();          // the cost
    void Edit6Exit();          // the supplier or client
    void Edit9Exit();          // the cost centre (issue)
    void SpeedButton1Click();  // product lookup
    void SpeedButton2Click();  // supplier or client lookup
    void BitBtn1Click();       // "&Confirme": adds the line
    void BitBtn4Click();       // "&Estornar"
    void BitBtn6Click();       // "Ver Pedidos" (receipt)
    void ImportClick();        // "Importar Pedido" (receipt)
    void ImportNfeClick();     // "Importar NF-e (XML)" (receipt)
    void PrintClick();
    void BitBtn3Click();       // process
    void done(int result) override;   // FormClose

    vx::MemTable &lines() const { return *m_lines; }

private:
    bool entry() const { return m_setup.direction == Direction::Entry; }
    bool loadProduct(const QString &code);
    void refreshTotal();
    void resetAfterProcessing();
    void restorePending();    // the lines a crash left unwritten, back on the list
    // Once processing has begun on the list (or a journal brought it back), the journal follows
    // every change of it, so it never holds a line the list no longer has, nor lacks one it has.
    void keepJournal();
    Header header() const;

    Setup m_setup;
    vx::MemTable *m_lines;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10 = nullptr;
    vx::MaskEdit *MaskEdit1;
    QLabel *Label2, *Label15, *Label4 = nullptr, *Label16 = nullptr, *m_total;
    QComboBox *ComboBox1 = nullptr;
    QTableView *DBGrid1;
    int m_productSupplier = 0;   // FORNECEDOR of the product last looked up
    bool m_journaled = false;    // the journal holds this list
    // The supplier's NF-e the lines came from: its key is recorded (and the choices remembered)
    // when the receipt is processed, once.
    std::optional<nfe::PendingInvoice> m_nfe;
    bool m_nfeRecorded = false;
    // The purchase orders imported into the list: recorded as received once a line is written.
    QList<int> m_importedOrders;
};

} // namespace documents

class TFormNFEntrada : public documents::StockDocumentScreen {
    Q_OBJECT
public:
    explicit TFormNFEntrada(QWidget *parent = nullptr);
};

class TFormNFSaida : public documents::StockDocumentScreen {
    Q_OBJECT
public:
    explicit TFormNFSaida(QWidget *parent = nullptr);
};
