#pragma once
// TFormAjuEti1 ".: Ajustar Etiqueta :." and TFormAjuEti2 ".: Ajusta Etiqueta :.": the label
// layout dialogs, one field per line of the large-label and the small-label file.
#include <QDialog>
#include <QList>
#include <memory>

class QLineEdit;
namespace Ui {
class LabelLayoutForm;
}

namespace labels {

struct LayoutFile;

class LabelLayoutScreen : public QDialog {
    Q_OBJECT
public:
    ~LabelLayoutScreen() override;

    void BitBtn1Click();   // "Confirmar": writes the file and closes
    void BitBtn3Click();   // "Restaurar Padrão": the defaults back into the fields

protected:
    LabelLayoutScreen(const LayoutFile &file, const QString &caption, QWidget *parent);

private:
    std::unique_ptr<Ui::LabelLayoutForm> ui;
    const LayoutFile &m_file;
    QList<QLineEdit *> m_fields;
};

} // namespace labels

class TFormAjuEti1 : public labels::LabelLayoutScreen {
    Q_OBJECT
public:
    explicit TFormAjuEti1(QWidget *parent = nullptr);
};

class TFormAjuEti2 : public labels::LabelLayoutScreen {
    Q_OBJECT
public:
    explicit TFormAjuEti2(QWidget *parent = nullptr);
};
