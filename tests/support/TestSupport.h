#pragma once
// Fixtures shared by every test binary: a real Firebird database per test (copied from a
// template made once per binary), a temporary file root, and doubles for the seams.
#include "data/DataModule.h"
#include "firebird/FirebirdConnection.h"
#include "platform/Seams.h"
#include "support/Typing.h"

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace vxtest {

// The first master user of every test database.
inline const QString kMasterName = QStringLiteral("ADMIN");
inline const QString kMasterPassword = QStringLiteral("1234");
// The fixed "now" of every test: 24/12/2025 14:03:07.
QDateTime fixedNow();

// Every database test runs on both shapes: the one vardenix-initdb makes, and an older
// installation's (no keys, no indexes, character set NONE with Windows-1252 text, a group stored
// as "2" and "000002", NULL numbers, products with an empty and a NULL code). VX_TEST_SHAPE=old
// picks the second for a whole test process.
enum class DatabaseShape { New, Old };
DatabaseShape testedShape();
inline bool testingOldShape() { return testedShape() == DatabaseShape::Old; }

// Path of the template database (demo data when asked) of the tested shape: the one the run's
// fixture step made in VX_TEST_TEMPLATES, or one created on first use when the binary runs by
// itself.
QString templateDatabase(bool demo = false);
QString templateDatabase(bool demo, DatabaseShape shape);
// An older installation's database: made without a default character set, so its text columns
// are NONE and hold Windows-1252 bytes; none of the columns the start-up upgrade adds, a
// ten-character SENHA; company "PADARIA SÃO JOÃO LTDA", master ADMIN with the password 1234 in
// clear, product 000001 "AÇÚCAR REFINADO".
QString oldTemplateDatabase();
// Creates the templates of both shapes in `dir`, replacing older ones (the fixture step).
void makeTemplates(const QString &dir);

// Scripted answers and a record of every notice and question shown. They reach the test as
// the user would see them: a TFormMensagem opened through the modal seam.
struct MessageLog {
    std::vector<vx::MessageCall> calls;
    QStringList dialogs;                  // the class of the dialog each one appeared in
    std::deque<QString> answers;          // next answers; defaultAnswer when empty
    QString defaultAnswer = QStringLiteral("S");
    std::function<QString(const vx::MessageCall &)> decide; // instead of defaultAnswer, when set
    QStringList texts() const;
    bool contains(const QString &text) const;
    void clear() { calls.clear(); dialogs.clear(); answers.clear(); }
};

// Handlers per dialog class (metaObject()->className()). A modal screen with no handler fails the
// test and is rejected.
struct ModalScript {
    std::map<QString, std::deque<std::function<int(QDialog &)>>> handlers;
    QStringList opened;                   // class names, in order
    std::function<int(QDialog &)> fallback; // for a class with no handler, when set
    void on(const QString &className, std::function<int(QDialog &)> handler);
};

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Set up the temporary root and seams without connecting (start-up tests).
    virtual bool connectOnSetUp() const { return true; }
    virtual bool demoData() const { return false; }
    virtual bool oldDatabase() const { return false; }  // oldTemplateDatabase() instead

    QString databasePath() const;
    TLogon &dm() { return *m_dm; }
    void reconnect();
    // The Firebird server the run started on 127.0.0.1 (VX_TEST_SERVER, "host/port"); empty
    // when there is none, and a test that needs one skips.
    static QString testServer();
    // The data module reconnected to this test's database through the server, so other
    // connections (other workstations) can open it too. False when there is no server.
    bool reconnectThroughServer();
    // Another workstation: a connection of its own to this test's database, through the server.
    std::unique_ptr<fb::Connection> workstation();

    // Direct database access for arrange and assert.
    void exec(const QString &sql, const QVariantList &values = {});
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    QList<QVariantList> rows(const QString &sql, const QVariantList &values = {});
    // Transactions the data module's connection has open, the asking one included: 1 when a
    // read or a screen left none open behind it.
    int openTransactions();

    QTemporaryDir m_root;
    std::unique_ptr<TLogon> m_dm;
    MessageLog messages;
    ModalScript modals;
    QStringList errors;                   // platform error box texts
    int endRequests = 0;
};

} // namespace vxtest
