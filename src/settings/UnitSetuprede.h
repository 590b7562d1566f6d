#pragma once
// The workstation's server address, kept as line 1 of SetupRede.Ini.
#include <QDialog>
#include <QString>
#include <memory>

class QLineEdit;
class QPushButton;
class QPlainTextEdit;

namespace Ui {
class TFormSetupRede;
}

namespace setuprede {

// Line 1 of the file as stored; empty when the file is missing or that line is blank.
QString ReadServerLine(const QString &path);

// Replaces the file with `address` as its only line. Throws vx::Error when it cannot be written.
void WriteServerLine(const QString &path, const QString &address);

} // namespace setuprede

class TFormSetupRede : public QDialog {
    Q_OBJECT
public:
    explicit TFormSetupRede(QWidget *parent = nullptr);
    ~TFormSetupRede() override;

    QLineEdit *Edit1() const;
    QPushButton *BitBtn1() const;
    QPushButton *BitBtn2() const;
    QPlainTextEdit *Memo1() const;

    void BitBtn1Click();   // "&C-Confirmar"
    void BitBtn2Click();   // "&R-Retornar"

private:
    void FormCreate();

    std::unique_ptr<Ui::TFormSetupRede> ui;
};
