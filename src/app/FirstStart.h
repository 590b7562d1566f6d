#pragma once
// TFormPrimeiroUso, "Primeiro uso do Vardenix": with no database on this workstation and no server
// in SetupRede.Ini, the program offers a demonstration shop or an empty database before anything else.
#include <QDialog>

class QLineEdit;
class QLabel;

class TFormPrimeiroUso : public QDialog {
    Q_OBJECT
public:
    enum Choice { None, Demo, Empty };
    explicit TFormPrimeiroUso(const QString &databaseFile, QWidget *parent = nullptr);

    Choice choice() const { return m_choice; }
    QString masterName() const;
    QString masterPassword() const;

private:
    void choose(Choice c);

    Choice m_choice = None;
    QLineEdit *m_name;
    QLineEdit *m_password;
    QLineEdit *m_repeat;
    QLabel *m_problem;
};

// True when this start needs the offer: no server configured and no local database file.
bool FirstStartNeeded();

// Shows the offer and creates the chosen database. False when the user left without one (the
// program then ends); errors are shown in Portuguese and the offer comes back.
bool OfferFirstDatabase(QWidget *parent = nullptr);
