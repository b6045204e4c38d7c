// A catalogue server's address: the waits a connection is made with, a server that never
// answers, and a password that never shows in a message or in the program's arguments.
#include "core/catalogue/ServerSignIn.h"
#include "core/settings/ArgumentPasswords.h"
#include "core/storage/CatalogueFailure.h"
#include "core/storage/CatalogueLocation.h"
#include "core/storage/PostgresAddress.h"
#include "core/storage/PostgresConnection.h"
#include "support/core/MemoryPasswordStore.h"
#include "support/core/SilentServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace tovin;

namespace {

QString addedValue(const PostgresAddress::Parameters& parameters, const QByteArray& keyword) {
    for (const auto& [name, value] : parameters)
        if (name == keyword)
            return QString::fromUtf8(value);
    return QString();
}

// Why connecting to `address` failed; empty when it did not fail.
QString connectFailure(const QString& address) {
    try {
        PostgresConnection::open(address);
    } catch (const CatalogueFailure& failure) {
        return failure.description();
    }
    return QString();
}

} // namespace

class PgAddressTest : public QObject {
    Q_OBJECT

private slots:
    void defaultWaitsUnlessGiven_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("keyword");
        // What the program adds; empty when the address's own value stands.
        QTest::addColumn<QString>("added");
        const QString plain = u"postgresql://clerk@db.example/shop"_s;
        QTest::newRow("connect wait put in") << plain << QByteArray("connect_timeout") << u"10"_s;
        QTest::newRow("keepalives put in") << plain << QByteArray("keepalives") << u"1"_s;
        QTest::newRow("idle before the first probe")
            << plain << QByteArray("keepalives_idle") << u"20"_s;
        QTest::newRow("probes") << plain << QByteArray("keepalives_count") << u"3"_s;
        QTest::newRow("unacknowledged statement")
            << plain << QByteArray("tcp_user_timeout") << u"60000"_s;
        QTest::newRow("own connect wait wins")
            << u"postgresql://clerk@db.example/shop?connect_timeout=3"_s
            << QByteArray("connect_timeout") << QString();
        QTest::newRow("own keepalives off win")
            << u"postgres://db.example/shop?sslmode=require&keepalives=0"_s
            << QByteArray("keepalives") << QString();
        QTest::newRow("socket folder keeps the connect wait")
            << u"postgresql://clerk@/shop?host=/run/pg"_s << QByteArray("connect_timeout")
            << u"10"_s;
    }
    void defaultWaitsUnlessGiven() {
        QFETCH(QString, address);
        QFETCH(QByteArray, keyword);
        QFETCH(QString, added);
        const PostgresAddress::Parameters parameters = PostgresAddress::connectParameters(address);
        QCOMPARE(parameters.first().first, QByteArray("dbname"));
        QCOMPARE(QString::fromUtf8(parameters.first().second), address);
        QCOMPARE(addedValue(parameters, keyword), added);
    }

    // The server takes the connection and never says a word: connecting ends with a plain
    // message rather than waiting for ever.
    void serverThatNeverAnswers() {
        const test::SilentServer silent;
        QVERIFY(silent.port() > 0);
        const QString address =
            u"postgresql://clerk:Quietly7x@127.0.0.1:%1/shop?connect_timeout=2"_s.arg(
                silent.port());
        const QString message = connectFailure(address);
        QVERIFY2(message.startsWith(u"Could not connect to the catalogue server "_s),
                 qPrintable(message));
        QVERIFY2(message.endsWith(u"timeout expired"_s), qPrintable(message));
        QVERIFY2(!message.contains(u"Quietly"_s), qPrintable(message));
    }

    void messagesShowNoPassword_data() {
        QTest::addColumn<QString>("address");
        // Pieces of the password none of which may show.
        QTest::addColumn<QStringList>("pieces");
        // Nothing listens on port 1 of this computer: each connection is refused at once.
        QTest::newRow("percent-encoded") << u"postgresql://clerk:Zeb%40ra42x@127.0.0.1:1/shop"_s
                                         << QStringList{u"Zeb"_s, u"ra42x"_s, u"%40"_s};
        QTest::newRow("raw @ in the password") << u"postgresql://clerk:Zeb@ra42x@127.0.0.1:1/shop"_s
                                               << QStringList{u"Zeb"_s, u"ra42x"_s};
        QTest::newRow("raw / in the password") << u"postgresql://clerk:Zeb/ra42x@127.0.0.1:1/shop"_s
                                               << QStringList{u"Zeb"_s, u"ra42x"_s};
        QTest::newRow("raw ? in the password") << u"postgresql://clerk:Zeb?ra42x@127.0.0.1:1/shop"_s
                                               << QStringList{u"Zeb"_s, u"ra42x"_s};
        QTest::newRow("among the parameters")
            << u"postgresql://clerk@127.0.0.1:1/shop?sslmode=disable&password=Zebra42x"_s
            << QStringList{u"Zebra42x"_s};
        QTest::newRow("keyword=value form")
            << u"host=127.0.0.1 port=1 dbname=shop user=clerk password=Zebra42x"_s
            << QStringList{u"Zebra42x"_s};
        QTest::newRow("keyword form, quoted")
            << u"host=127.0.0.1 port=1 dbname=shop password='Zeb ra42x'"_s
            << QStringList{u"Zeb"_s, u"ra42x"_s};
        QTest::newRow("user only") << u"postgresql://clerk@127.0.0.1:1/shop"_s << QStringList{};
    }
    void messagesShowNoPassword() {
        QFETCH(QString, address);
        QFETCH(QStringList, pieces);
        const QString failure = connectFailure(address);
        QVERIFY2(!failure.isEmpty(), "the connection was expected to fail");
        const QStringList shown{
            failure,
            CatalogueLocation::withoutPassword(address),
            CatalogueLocation::shortName(address),
            ServerSignIn::keyFor(address),
            PostgresAddress::unreadable(address).value_or(QString()),
            ArgumentPasswords::refusal({u"--db"_s, address}).value_or(QString())};
        for (const QString& text : shown)
            for (const QString& piece : pieces)
                QVERIFY2(!text.contains(piece), qPrintable(text));
        QCOMPARE(PostgresAddress::hasPassword(address), !pieces.isEmpty());
    }

    void argumentsBlanked_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("blanked");
        QTest::newRow("user part")
            << QStringList{u"--db"_s, u"postgresql://clerk:secret@db/shop"_s}
            << QStringList{u"--db"_s, u"postgresql://clerk:******@db/shop"_s};
        QTest::newRow("raw @, option and value in one")
            << QStringList{u"--db=postgres://clerk:se@cret@db/shop"_s}
            << QStringList{u"--db=postgres://clerk:*******@db/shop"_s};
        QTest::newRow("raw ? and / in the password")
            << QStringList{u"--db"_s, u"postgresql://clerk:a?b/c@db/shop?sslmode=disable"_s}
            << QStringList{u"--db"_s, u"postgresql://clerk:*****@db/shop?sslmode=disable"_s};
        QTest::newRow("among the parameters")
            << QStringList{u"--to"_s, u"postgresql://db/shop?password=abc&sslmode=require"_s}
            << QStringList{u"--to"_s, u"postgresql://db/shop?password=***&sslmode=require"_s};
        QTest::newRow("keyword form, quoted")
            << QStringList{u"--from"_s, u"host=db password='a b' dbname=shop"_s}
            << QStringList{u"--from"_s, u"host=db password='***' dbname=shop"_s};
        QTest::newRow("a value that is no address")
            << QStringList{u"--set"_s, u"Notes=new password=abc"_s}
            << QStringList{u"--set"_s, u"Notes=new password=abc"_s};
        QTest::newRow("a file") << QStringList{u"--db"_s, u"/srv/passwords.mde"_s}
                                << QStringList{u"--db"_s, u"/srv/passwords.mde"_s};
        QTest::newRow("user only") << QStringList{u"--db"_s, u"postgresql://clerk@db/shop"_s}
                                   << QStringList{u"--db"_s, u"postgresql://clerk@db/shop"_s};
    }
    void argumentsBlanked() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, blanked);
        QList<QByteArray> bytes{"tovin-catalog", "export"};
        for (const QString& argument : arguments)
            bytes << argument.toUtf8();
        std::vector<char*> argv;
        for (QByteArray& one : bytes)
            argv.push_back(one.data());
        argv.push_back(nullptr);
        const bool any = ArgumentPasswords::blank(int(bytes.size()), argv.data());
        QStringList after;
        for (qsizetype i = 2; i < bytes.size(); ++i)
            after << QString::fromUtf8(argv[size_t(i)]);
        QCOMPARE(after, blanked);
        QCOMPARE(any, after != arguments);
        // A blanked password is still refused.
        QCOMPARE(ArgumentPasswords::refusal(after).has_value(), any);
    }

    // A command run from the desktop takes the password the window kept, but only when libpq
    // has none of its own: PGPASSWORD and ~/.pgpass come first.
    void commandTakesTheKeptPassword_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<bool>("passwordFile");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QByteArray>("used");
        QTest::newRow("kept only")
            << QByteArray() << false << u"fromkeyring"_s << QByteArray("fromkeyring");
        QTest::newRow("PGPASSWORD first") << QByteArray("fromvariable") << false << u"fromkeyring"_s
                                          << QByteArray("fromvariable");
        QTest::newRow(".pgpass first") << QByteArray() << true << u"fromkeyring"_s << QByteArray();
        QTest::newRow("nothing kept") << QByteArray() << false << QString() << QByteArray();
    }
    void commandTakesTheKeptPassword() {
        QFETCH(QByteArray, variable);
        QFETCH(bool, passwordFile);
        QFETCH(QString, kept);
        QFETCH(QByteArray, used);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        if (passwordFile) {
            QFile file(home.filePath(u".pgpass"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        qunsetenv("PGPASSFILE");
        if (variable.isEmpty())
            qunsetenv("PGPASSWORD");
        else
            qputenv("PGPASSWORD", variable);
        const QString address = u"postgresql://clerk@db.example/shop"_s;
        test::MemoryPasswordStore store;
        if (!kept.isEmpty())
            store.kept.insert(ServerSignIn::keyFor(address), kept);
        ServerSignIn::useKeptPassword(
            *ArgumentPasswords::serverLocation({u"--where"_s, u"x"_s, u"--db="_s + address}),
            store);
        const QByteArray now = qgetenv("PGPASSWORD");
        qputenv("HOME", oldHome);
        qunsetenv("PGPASSWORD");
        QCOMPARE(now, used);
    }
};

QTEST_GUILESS_MAIN(PgAddressTest)
#include "tst_pgaddress.moc"
