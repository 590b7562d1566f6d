#include "firebird/FirebirdService.h"
#include "firebird/FirebirdDetail.h"

#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>

namespace fb {
namespace {

using detail::makeError;

void appendShortString(QByteArray &b, char tag, const QByteArray &value)
{
    b += tag;
    const auto n = quint16(value.size());
    b += char(n & 0xff);
    b += char(n >> 8);
    b += value;
}

void appendInt32(QByteArray &b, char tag, qint32 v)
{
    b += tag;
    for (int i = 0; i < 4; ++i)
        b += char((quint32(v) >> (8 * i)) & 0xff);
}

int readShort(const char *p) { return int(isc_vax_integer(p, 2)) & 0xffff; }

// One attachment to the service manager, detached however the work ends.
class ServiceHandle {
public:
    explicit ServiceHandle(const ServiceTarget &t)
    {
        prepareProcess();
        QByteArray spb;
        spb += char(isc_spb_version);
        spb += char(isc_spb_current_version);
        const auto add = [&spb](char tag, const QByteArray &v) {
            spb += tag;
            spb += char(v.size());
            spb += v;
        };
        if (!t.user.isEmpty())
            add(char(isc_spb_user_name), t.user.toUtf8());
        if (!t.password.isEmpty())
            add(char(isc_spb_password), t.password.toUtf8());
        const QByteArray name =
            (t.server.trimmed().isEmpty() ? QStringLiteral("service_mgr") : t.server.trimmed() + QStringLiteral(":service_mgr"))
                .toUtf8();
        ISC_STATUS_ARRAY st;
        if (isc_service_attach(st, 0, name.constData(), &m_handle, short(spb.size()), spb.constData()))
            throw makeError(st);
    }
    ~ServiceHandle()
    {
        ISC_STATUS_ARRAY st;
        if (m_handle)
            isc_service_detach(st, &m_handle);
    }
    ServiceHandle(const ServiceHandle &) = delete;
    ServiceHandle &operator=(const ServiceHandle &) = delete;

    void start(const QByteArray &request)
    {
        ISC_STATUS_ARRAY st;
        if (isc_service_start(st, &m_handle, nullptr, short(request.size()), request.constData()))
            throw makeError(st);
    }
    // One round of the query protocol: `send` items in, `receive` items asked, the answer in `out`.
    void query(const QByteArray &send, const QByteArray &receive, QByteArray &out)
    {
        ISC_STATUS_ARRAY st;
        if (isc_service_query(st, &m_handle, nullptr, short(send.size()), send.constData(), short(receive.size()),
                              receive.constData(), short(out.size()), out.data()))
            throw makeError(st);
    }

private:
    isc_svc_handle m_handle = 0;
};

QByteArray timeoutItem()
{
    QByteArray b;
    b += char(isc_info_svc_timeout);
    b += char(4);
    b += char(0);
    for (int i = 0; i < 4; ++i)
        b += char(i == 0 ? 1 : 0);   // one second
    return b;
}

// One answer item of a running service: text or data (`bytes`), or a number (`value`).
struct Item {
    char tag;
    QByteArrayView bytes;
    qint64 value = 0;
};

// Talks to a running service until it has ended: each round sends `nextSend()`, asks for
// `receive` and hands each item to `onItem`, which says whether it shows the service is still at
// work. A round with no such item ends the talk; `onRound` between rounds may cancel it.
void converse(ServiceHandle &svc, const QByteArray &receive, const std::function<QByteArray()> &nextSend,
              const std::function<bool(const Item &)> &onItem, const std::function<bool()> &onRound)
{
    QByteArray answer(65000, '\0');
    for (;;) {
        svc.query(nextSend() + timeoutItem(), receive, answer);
        const char *p = answer.constData();
        const char *end = p + answer.size();
        bool more = false;
        while (p < end && *p != char(isc_info_end)) {
            const char tag = *p++;
            if (tag == char(isc_info_svc_line) || tag == char(isc_info_svc_to_eof)) {
                const int n = readShort(p);
                more = onItem({tag, QByteArrayView(p + 2, n)}) || more;
                p += 2 + n;
            } else if (tag == char(isc_info_svc_stdin)) {
                more = onItem({tag, {}, isc_vax_integer(p, 4)}) || more;
                p += 4;
            } else if (tag == char(isc_info_truncated) || tag == char(isc_info_svc_timeout) ||
                       tag == char(isc_info_data_not_ready)) {
                more = true;
            } else {
                break;
            }
        }
        if (!more)
            return;
        if (onRound && !onRound())
            throw vx::DbError(QStringLiteral("Operação cancelada."));
    }
}

} // namespace

namespace {

// Verbose lines of a backup: "writing data for table ESTFIC", then "1000 records written" (again
// as the table goes on, the last one its total).
class WrittenCounter {
public:
    void line(const QString &text)
    {
        static const QRegularExpression table(QStringLiteral("writing data for table (.+)$"));
        static const QRegularExpression records(QStringLiteral("(\\d+) records written"));
        const QString t = text.trimmed();
        if (const auto m = table.match(t); m.hasMatch()) {
            m_tables.append({m.captured(1).trimmed(), 0});
            return;
        }
        if (const auto m = records.match(t); m.hasMatch() && !m_tables.isEmpty())
            m_tables.last().second = m.captured(1).toLongLong();
    }
    const QVector<QPair<QString, qint64>> &tables() const { return m_tables; }

private:
    QVector<QPair<QString, qint64>> m_tables;
};

// One item of isc_info_svc_line is one line of the service's output.
QString lineOf(QByteArrayView bytes) { return QString::fromUtf8(bytes.data(), bytes.size()); }

} // namespace

void BackupDatabase(const ServiceTarget &target, const QString &database, const QString &backupFile,
                    const Progress &progress, RecordsWritten *written)
{
    ServiceHandle svc(target);
    QByteArray request;
    request += char(isc_action_svc_backup);
    appendShortString(request, char(isc_spb_dbname), database.toUtf8());
    if (target.server.trimmed().isEmpty()) {
        // The embedded engine runs in this process: it writes the file itself, as gbak does.
        appendShortString(request, char(isc_spb_bkp_file), backupFile.toUtf8());
        // Its output tells a backup still working from one that ended, and what each table held.
        request += char(isc_spb_verbose);
        svc.start(request);
        WrittenCounter counter;
        converse(
            svc, QByteArray(1, char(isc_info_svc_line)), [] { return QByteArray(); },
            [&](const Item &i) {
                if (i.bytes.isEmpty())
                    return false;
                counter.line(lineOf(i.bytes));
                return true;
            },
            [&] { return !progress || progress(QFileInfo(backupFile).size()); });
        if (QFileInfo(backupFile).size() == 0)
            throw vx::DbError(QStringLiteral("A cópia de segurança de %1 não foi gravada.").arg(database));
        if (written) {
            written->known = true;
            written->tables = counter.tables();
        }
        return;
    }

    // A server writes on its own disks: the backup comes here through the service connection.
    QFile out(backupFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw vx::DbError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(backupFile, out.errorString()));
    appendShortString(request, char(isc_spb_bkp_file), QByteArrayLiteral("stdout"));
    svc.start(request);

    qint64 done = 0;
    converse(
        svc, QByteArray(1, char(isc_info_svc_to_eof)), [] { return QByteArray(); },
        [&](const Item &i) {
            if (i.bytes.isEmpty())
                return false;
            if (out.write(i.bytes.data(), i.bytes.size()) != i.bytes.size())
                throw vx::DbError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(backupFile, out.errorString()));
            done += i.bytes.size();
            return true;
        },
        [&] { return !progress || progress(done); });
    if (!out.flush() || done == 0)
        throw vx::DbError(QStringLiteral("A cópia de segurança de %1 saiu vazia.").arg(database));
    out.close();
    if (written)
        *written = RecordsWritten{};
}

void RestoreDatabase(const ServiceTarget &target, const QString &backupFile, const QString &database, bool replace,
                     const Progress &progress)
{
    QFile in(backupFile);
    if (!in.open(QIODevice::ReadOnly))
        throw vx::DbError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(backupFile, in.errorString()));
    ServiceHandle svc(target);
    QByteArray request;
    request += char(isc_action_svc_restore);
    appendShortString(request, char(isc_spb_bkp_file), QByteArrayLiteral("stdin"));
    appendShortString(request, char(isc_spb_dbname), database.toUtf8());
    appendInt32(request, char(isc_spb_options), replace ? isc_spb_res_replace : isc_spb_res_create);
    // Verbose output tells a restore still working from one that has ended.
    request += char(isc_spb_verbose);
    svc.start(request);

    QByteArray receive;
    receive += char(isc_info_svc_stdin);
    receive += char(isc_info_svc_line);
    qint64 wanted = 0;
    qint64 done = 0;
    converse(
        svc, receive,
        [&] {
            QByteArray send;
            if (wanted > 0) {
                const QByteArray chunk = in.read(qMin<qint64>(wanted, 32000));
                appendShortString(send, char(isc_info_svc_line), chunk);   // empty: the end of the file
                done += chunk.size();
            }
            wanted = 0;
            return send;
        },
        [&](const Item &i) {
            if (i.tag == char(isc_info_svc_stdin))
                wanted = i.value;
            return i.tag == char(isc_info_svc_stdin) ? i.value > 0 : !i.bytes.isEmpty();
        },
        [&] { return !progress || progress(done); });
}

} // namespace fb

namespace fb {

QStringList ValidateDatabase(const ServiceTarget &target, const QString &database)
{
    ServiceHandle svc(target);
    QByteArray request;
    request += char(isc_action_svc_validate);
    appendShortString(request, char(isc_spb_dbname), database.toUtf8());
    svc.start(request);
    // "21:13:22.52 Error: Data page 311 {sequence 71}, line 19 is bad",
    // "21:13:22.52 Relation 128 (T) : 1 ERRORS found"
    static const QRegularExpression stamp(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d+\\s+"));
    QStringList faults;
    converse(
        svc, QByteArray(1, char(isc_info_svc_line)), [] { return QByteArray(); },
        [&](const Item &i) {
            if (i.bytes.isEmpty())
                return false;
            QString t = lineOf(i.bytes).trimmed();
            t.remove(stamp);
            if (t.contains(QStringLiteral("ERRORS found"), Qt::CaseInsensitive) || t.startsWith(QStringLiteral("Error"), Qt::CaseInsensitive))
                faults << t;
            return true;
        },
        {});
    return faults;
}

} // namespace fb
