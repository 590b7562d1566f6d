#pragma once
#include <QMainWindow>
#include <memory>

class TLogon;

// The main window: its creation drives the start-up; closing it ends the program.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // FormCreate: data module, clean-up, schema upgrade, date format, central picture, login.
    // Returns false when the program must end without showing the window.
    bool startUp();

private:
    std::unique_ptr<TLogon> m_dataModule;
};
