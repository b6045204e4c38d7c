// The password of a catalogue on a server, as a nightly job gives it to a command: never in the
// address (every user could list it), but in the environment or in ~/.pgpass.
#include "core/catalogue/CatalogueDatabase.h"
#include "core/storage/PostgresConnection.h"
#include "support/core/CliRun.h"
#include "support/core/PrivateCluster.h"
#include "support/core/SilentServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace tovin;

namespace {

constexpr char16_t Password[] = u"Zebra@42x";

// Sets an environment variable for as long as it lives, then puts it back as it was.
class Variable {
public:
    Variable(const char* name, const QByteArray& value)
        : m_name(name), m_was(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~Variable() {
        if (m_was)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* m_name;
    bool m_was;
    QByteArray m_old;
};

} // namespace

class CliSharedPasswordTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::PrivateCluster> m_cluster;
    QTemporaryDir m_dir;
    QString m_clerk; // the catalogue's address for the clerk, who signs in with a password

    test::CliRun exportAs(const QString& address) const {
        QFile::remove(m_dir.filePath(u"out.txt"_s));
        return test::runProgram({u"export"_s, u"--db"_s, address, u"--out"_s,
                                 m_dir.filePath(u"out.txt"_s), u"--columns"_s, u"2,3"_s});
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_cluster = std::make_unique<test::PrivateCluster>();
        if (!m_cluster->isValid())
            QSKIP(qPrintable(u"No private PostgreSQL cluster: "_s + m_cluster->error()));
        CatalogueDatabase::create(m_cluster->uri());
        PostgresConnection::open(m_cluster->uri())
            ->prepare(u"CREATE ROLE clerk LOGIN SUPERUSER PASSWORD '"_s +
                      QString::fromUtf16(Password) + u"'"_s)
            ->execute();
        QVERIFY(m_cluster->requirePassword(u"clerk"_s));
        m_clerk = u"postgresql://clerk@/tovin?host="_s + m_cluster->socketFolder();
    }
    void cleanupTestCase() { m_cluster.reset(); }

    // However the password is written into the address, the command refuses it before it
    // connects, names the ways that keep it private, and quotes none of it.
    void passwordInTheAddressIsRefused_data() {
        QTest::addColumn<QString>("address");
        const QString socket = m_cluster ? m_cluster->socketFolder() : QString();
        QTest::newRow("percent-encoded")
            << u"postgresql://clerk:Zebra%4042x@/tovin?host="_s + socket;
        QTest::newRow("raw @") << u"postgresql://clerk:Zebra@42x@/tovin?host="_s + socket;
        QTest::newRow("among the parameters")
            << u"postgresql://clerk@/tovin?password=Zebra%4042x&host="_s + socket;
        QTest::newRow("option and value in one")
            << u"--db=postgresql://clerk:Zebra%4042x@/tovin?host="_s + socket;
    }
    void passwordInTheAddressIsRefused() {
        QFETCH(QString, address);
        const Variable password("PGPASSWORD", QByteArray());
        const test::CliRun run =
            address.startsWith(u"--db="_s)
                ? test::runProgram({u"export"_s, address, u"--out"_s, m_dir.filePath(u"o.txt"_s),
                                    u"--columns"_s, u"2,3"_s})
                : exportAs(address);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(u"PGPASSWORD"_s) && run.err.contains(u".pgpass"_s),
                 qPrintable(run.err));
        for (const QString& piece : {u"Zebra"_s, u"42x"_s})
            QVERIFY2(!run.err.contains(piece) && !run.out.contains(piece), qPrintable(run.err));
        QVERIFY(!QFile::exists(m_dir.filePath(u"out.txt"_s)));
        QVERIFY(!QFile::exists(m_dir.filePath(u"o.txt"_s)));
    }

    // A server that takes the connection and never answers ends the command with a plain
    // message and exit status 2 (the address's own connect wait keeps the test short).
    void silentServerEndsTheCommand() {
        const test::SilentServer silent;
        QVERIFY(silent.port() > 0);
        const test::CliRun run = exportAs(
            u"postgresql://clerk@127.0.0.1:%1/shop?connect_timeout=2"_s.arg(silent.port()));
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(u"Could not connect to the catalogue server"_s) &&
                     run.err.contains(u"timeout"_s),
                 qPrintable(run.err));
    }

    // The password comes from PGPASSWORD, or from ~/.pgpass; without either, or with a wrong
    // one, the command ends with the server's refusal and exit status 2.
    void passwordFromTheEnvironmentOrPasswordFile_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("passwordFile");
        QTest::addColumn<int>("status");
        const QByteArray right = QString::fromUtf16(Password).toUtf8();
        QTest::newRow("PGPASSWORD") << right << QByteArray() << 0;
        QTest::newRow(".pgpass") << QByteArray() << "*:*:*:clerk:" + right + "\n" << 0;
        QTest::newRow("wrong PGPASSWORD") << QByteArray("wrong") << QByteArray() << 2;
        QTest::newRow("none") << QByteArray() << QByteArray() << 2;
    }
    void passwordFromTheEnvironmentOrPasswordFile() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, passwordFile);
        QFETCH(int, status);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        if (!passwordFile.isEmpty()) {
            const QString path = home.filePath(u".pgpass"_s);
            test::writeTestFile(path, passwordFile);
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        }
        const Variable password("PGPASSWORD", variable);
        const Variable file("PGPASSFILE", QByteArray());
        const Variable where("HOME", home.path().toUtf8());
        const test::CliRun run = exportAs(m_clerk);
        QVERIFY2(run.status == status, qPrintable(run.err));
        QCOMPARE(QFile::exists(m_dir.filePath(u"out.txt"_s)), status == 0);
        if (status != 0)
            QVERIFY2(run.err.contains(u"password"_s), qPrintable(run.err));
        QVERIFY(!run.err.contains(u"Zebra"_s));
    }
};

QTEST_GUILESS_MAIN(CliSharedPasswordTest)
#include "tst_cli_shared_password.moc"
