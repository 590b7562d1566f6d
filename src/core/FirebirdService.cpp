/*
 * Runs Firebird backup and restore through the service manager. Each operation opens one
 * ServiceHandle, starts a single action built from tagged items, then polls the service with query
 * rounds until an answer holds nothing more. BackupDatabase takes one of two paths: with no
 * server, the embedded engine writes the file itself and only its verbose text is drained; with a
 * server, the backup bytes stream back and are written locally. RestoreDatabase feeds a local
 * backup file to the service whenever it asks for input, and a Progress callback returning false
 * cancels any loop by throwing vx::DbError.
 */
#include "core/FirebirdService.h"
#include "core/FirebirdDetail.h"

#include <QFile>
#include <QFileInfo>

namespace fb {
namespace {

using detail::makeError;

// Writes the tag, a two-byte little-endian length cut to quint16, then the bytes; a 5-byte value
// gives tag, 5, 0 and the five bytes.
void appendShortString(QByteArray &b, char tag, const QByteArray &value)
{
    b += tag;
    const auto n = quint16(value.size());
    b += char(n & 0xff);
    b += char(n >> 8);
    b += value;
}

// Writes the tag and the value as four bytes, low byte first, so 0x0102 becomes 0x02, 0x01, 0, 0.
void appendInt32(QByteArray &b, char tag, qint32 v)
{
    b += tag;
    for (int i = 0; i < 4; ++i)
        b += char((quint32(v) >> (8 * i)) & 0xff);
}

// Decodes the two-byte little-endian lengths used in service answers; the mask keeps the result in
// 0 to 65535.
int readShort(const char *p) { return int(isc_vax_integer(p, 2)) & 0xffff; }

// One attachment to the service manager, detached however the work ends.
class ServiceHandle {
public:
    // Credentials get one-byte lengths and are left out when empty. The name is "service_mgr" for
    // the embedded engine or "server:service_mgr" for a server. A failed attach throws while
    // m_handle is still 0, so nothing is detached later.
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
    // The status from detach is not checked.
    ~ServiceHandle()
    {
        ISC_STATUS_ARRAY st;
        if (m_handle)
            isc_service_detach(st, &m_handle);
    }
    ServiceHandle(const ServiceHandle &) = delete;
    ServiceHandle &operator=(const ServiceHandle &) = delete;

    // Sends the action once; its output and input then pass only through query rounds.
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
    // Zero means not attached.
    isc_svc_handle m_handle = 0;
};

// Item sent with every query: the tag, a two-byte length of 4, then a four-byte little-endian
// value of 1.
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

// Drains the service's text output until the service ends, calling onRound between reads.
void drainOutput(ServiceHandle &svc, const std::function<bool()> &onRound)
{
    const QByteArray send = timeoutItem();
    const QByteArray receive(1, char(isc_info_svc_line));
    QByteArray answer(16000, '\0');
    for (;;) {
        svc.query(send, receive, answer);
        const char *p = answer.constData();
        const char *end = p + answer.size();
        bool more = false;
        // Walks tagged items until isc_info_end. A line of length 0 carries no text, while
        // truncated, timeout or not-ready items mean the service still has more; any other tag
        // ends parsing of this answer.
        while (p < end && *p != char(isc_info_end)) {
            const char tag = *p++;
            if (tag == char(isc_info_svc_line)) {
                const int n = readShort(p);
                p += 2 + n;
                more = more || n > 0;
            } else if (tag == char(isc_info_truncated) || tag == char(isc_info_svc_timeout) ||
                       tag == char(isc_info_data_not_ready)) {
                more = true;
            } else {
                break;
            }
        }
        // A round with no text and no pending marker means the service has finished.
        if (!more)
            return;
        // Called only after a round that still had output.
        if (onRound && !onRound())
            throw vx::DbError(QStringLiteral("Operação cancelada."));
    }
}

} // namespace

void BackupDatabase(const ServiceTarget &target, const QString &database, const QString &backupFile,
                    const Progress &progress)
{
    ServiceHandle svc(target);
    QByteArray request;
    request += char(isc_action_svc_backup);
    appendShortString(request, char(isc_spb_dbname), database.toUtf8());
    if (target.server.trimmed().isEmpty()) {
        // The embedded engine runs in this process: it writes the file itself, as gbak does.
        appendShortString(request, char(isc_spb_bkp_file), backupFile.toUtf8());
        request += char(isc_spb_verbose);   // its output tells a backup still working from one that ended
        svc.start(request);
        // No backup bytes pass through this process, so progress reports the size the file has
        // reached on disk.
        drainOutput(svc, [&] { return !progress || progress(QFileInfo(backupFile).size()); });
        // A file that is empty or absent once the service has finished counts as a failed backup.
        if (QFileInfo(backupFile).size() == 0)
            throw vx::DbError(QStringLiteral("A cópia de segurança de %1 não foi gravada.").arg(database));
        return;
    }

    // A server writes on its own disks: the backup comes here through the service connection.
    QFile out(backupFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw vx::DbError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(backupFile, out.errorString()));
    // Naming "stdout" makes the server send the backup as isc_info_svc_to_eof items instead of
    // writing a file.
    appendShortString(request, char(isc_spb_bkp_file), QByteArrayLiteral("stdout"));
    svc.start(request);

    const QByteArray send = timeoutItem();
    const QByteArray receive(1, char(isc_info_svc_to_eof));
    QByteArray answer(65000, '\0');
    qint64 done = 0;
    for (;;) {
        svc.query(send, receive, answer);
        const char *p = answer.constData();
        const char *end = p + answer.size();
        bool more = false;
        while (p < end && *p != char(isc_info_end)) {
            const char tag = *p++;
            // Each item holds a two-byte length and that many backup bytes, appended in the order
            // received; done totals them for progress and for the empty check.
            if (tag == char(isc_info_svc_to_eof)) {
                const int n = readShort(p);
                p += 2;
                if (n > 0) {
                    if (out.write(p, n) != n)
                        throw vx::DbError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(backupFile, out.errorString()));
                    done += n;
                    more = true;
                }
                p += n;
            } else if (tag == char(isc_info_truncated) || tag == char(isc_info_svc_timeout) ||
                       tag == char(isc_info_data_not_ready)) {
                // The service has not ended yet, even though this round brought no bytes.
                more = true;
            } else {
                break;
            }
        }
        if (!more)
            break;
        if (progress && !progress(done))
            throw vx::DbError(QStringLiteral("Cópia de segurança cancelada."));
    }
    // A failed flush or a stream with no bytes throws, leaving the partly written file where it
    // is.
    if (!out.flush() || done == 0)
        throw vx::DbError(QStringLiteral("A cópia de segurança de %1 saiu vazia.").arg(database));
    out.close();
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
    // Naming "stdin" makes the service ask for backup bytes through isc_info_svc_stdin items in
    // its answers.
    appendShortString(request, char(isc_spb_bkp_file), QByteArrayLiteral("stdin"));
    appendShortString(request, char(isc_spb_dbname), database.toUtf8());
    // With replace, an existing database is overwritten; otherwise the restore creates a new one.
    appendInt32(request, char(isc_spb_options), replace ? isc_spb_res_replace : isc_spb_res_create);
    // Verbose output tells a restore still working from one that has ended.
    request += char(isc_spb_verbose);
    svc.start(request);

    // Both items are asked every round: stdin for how many bytes the service wants next, line for
    // its verbose text.
    QByteArray receive;
    receive += char(isc_info_svc_stdin);
    receive += char(isc_info_svc_line);
    QByteArray answer(16000, '\0');
    qint64 wanted = 0;
    qint64 done = 0;
    QString lastLine;
    for (;;) {
        QByteArray send;
        // Answers the previous round's request with at most 32000 bytes; at end of file read gives
        // an empty chunk, which is still sent.
        if (wanted > 0) {
            const QByteArray chunk = in.read(qMin<qint64>(wanted, 32000));
            appendShortString(send, char(isc_info_svc_line), chunk);   // empty: the end of the file
            done += chunk.size();
        }
        send += timeoutItem();
        svc.query(send, receive, answer);
        const char *p = answer.constData();
        const char *end = p + answer.size();
        bool more = false;
        // Cleared so that a round asking for no input sends no data in the next query.
        wanted = 0;
        while (p < end && *p != char(isc_info_end)) {
            const char tag = *p++;
            if (tag == char(isc_info_svc_stdin)) {
                // Four-byte count of bytes the service wants; a positive count keeps the loop
                // running.
                wanted = isc_vax_integer(p, 4);
                p += 4;
                if (wanted > 0)
                    more = true;
            } else if (tag == char(isc_info_svc_line)) {
                const int n = readShort(p);
                p += 2;
                if (n > 0) {
                    lastLine = QString::fromUtf8(p, n);
                    more = true;
                }
                p += n;
            } else if (tag == char(isc_info_truncated) || tag == char(isc_info_svc_timeout) ||
                       tag == char(isc_info_data_not_ready)) {
                more = true;
            } else {
                break;
            }
        }
        // Ends once a round asks for no input, prints no line and reports nothing pending.
        if (!more)
            break;
        // done counts bytes read from the file and sent, not bytes restored.
        if (progress && !progress(done))
            throw vx::DbError(QStringLiteral("Restauração cancelada."));
    }
    Q_UNUSED(lastLine);
}

} // namespace fb
