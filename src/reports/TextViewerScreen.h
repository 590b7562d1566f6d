#pragma once
// TFormVisao, "Visualizador Relatório ": shows a text read-only, prints it on the chosen
// printer or saves it as a document.
#include <QDialog>
#include <QString>
#include <memory>

class QFont;
class QPrinter;
namespace Ui {
class TFormVisao;
}

class TFormVisao : public QDialog {
    Q_OBJECT
public:
    explicit TFormVisao(const QString &text = QString(), QWidget *parent = nullptr);   // FormCreate
    ~TFormVisao() override;

    void BitBtn1Click();   // print on the printer chosen in the list
    void BitBtn2Click();   // save as a document
    void BitBtn3Click();   // close

    // The name the text is saved under: ".doc" added unless the name already ends with it.
    static QString DocumentName(const QString &chosen);

private:
    std::unique_ptr<Ui::TFormVisao> ui;
};

namespace reports {
// Plain text on the printer, one printer line per text line, in `font`, pages as they fill.
// False when the printer cannot be opened.
bool PrintPlainText(const QString &text, QPrinter &printer, const QFont &font);
} // namespace reports
