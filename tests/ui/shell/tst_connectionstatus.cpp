// The main window's status bar while the connection to the catalogue's server is lost and once
// it is back.
#include "core/base/Prompts.h"
#include "core/shell/TaskScreenHandoff.h"
#include "core/storage/CatalogueChanges.h"
#include "support/core/TestProgramFolder.h"
#include "support/ui/ScreenDriver.h"
#include "ui/shell/FrmMain.h"
#include "ui/shell/FrmTip.h"
#include "ui/shell/MainStatusBar.h"

#include <QLabel>
#include <QTest>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace tovin;
using namespace tovin::test;

namespace {

const QString Lost = u"Connection to the catalogue server lost; changes by other computers are "
                     u"not shown until it is back."_s;
const QString Back = u"Connection to the catalogue server is back."_s;
const QString Work = u"Backed up to shop-2026-12-08.mde"_s;
const QString Status = u"Status"_s;
// The server's reason, naming the address with its user and password.
const QString Reason = u"The connection to postgresql://clerk:secret@shophost/catalogue?sslmode="
                       u"require was lost (server closed the connection unexpectedly)"_s;

} // namespace

class ConnectionStatusTest : public QObject {
    Q_OBJECT
    PromptsInUse m_promptsInUse;

    std::unique_ptr<TestProgramFolder> m_folder;
    // What the window hands its task screens; it outlives the window.
    TaskScreenHandoff m_tasks;
    std::unique_ptr<FrmMain> m_main;

    QLabel* statusPanel() { return m_main->statusPanels()->panel(2); }

    // Tells the window what happened to the connection of the open catalogue ("lost", "back"),
    // of another one ("lost elsewhere", "back elsewhere"), or a line about work done ("work").
    void tell(const QString& event, const QString& open, const QString& other) {
        CatalogueChanges& changes = CatalogueChanges::instance();
        const QString catalogue = event.endsWith(u" elsewhere"_s) ? other : open;
        if (event.startsWith(u"lost"_s))
            emit changes.connectionLost(catalogue, Reason);
        else if (event.startsWith(u"back"_s))
            emit changes.connectionBack(catalogue);
        else
            m_main->statusPanels()->showPassing(Work);
    }

private slots:
    void initTestCase() { quietenPlatformNotes(); }

    void init() {
        m_folder = std::make_unique<TestProgramFolder>(TestProgramFolder::Catalogue::Demo);
        m_main = std::make_unique<FrmMain>(m_folder->catalogue(), m_tasks, m_promptsInUse);
    }
    void cleanup() {
        m_main.reset();
        m_folder.reset();
    }

    // The loss stays in the panel until the connection is back, whatever result passes by
    // meanwhile; that it is back stays until the next result is told. Another catalogue's
    // connection is not this window's business. While lost, the server's reason is at hand in
    // the panel's tip, with the address it names shortened to the database and the host.
    void statusWords_data() {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("warning");
        for (const bool server : {false, true}) {
            const char* where = server ? "server: " : "file: ";
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow((QByteArray(where) + name).constData()) << server;
            };
            row("lost") << QStringList{u"lost"_s} << Lost << true;
            row("work told while lost") << QStringList{u"lost"_s, u"work"_s} << Lost << true;
            row("lost twice") << QStringList{u"lost"_s, u"work"_s, u"lost"_s} << Lost << true;
            row("back") << QStringList{u"lost"_s, u"back"_s} << Back << false;
            row("back, then work told")
                << QStringList{u"lost"_s, u"back"_s, u"work"_s} << Status << false;
            row("another catalogue lost")
                << QStringList{u"work"_s, u"lost elsewhere"_s} << Status << false;
            row("another catalogue back")
                << QStringList{u"lost"_s, u"back elsewhere"_s} << Lost << true;
        }
    }
    void statusWords() {
        QFETCH(bool, server);
        QFETCH(QStringList, events);
        QFETCH(QString, shown);
        QFETCH(bool, warning);
        QString open = CatalogueChanges::identity(m_folder->catalogue().path);
        QString other = CatalogueChanges::identity(m_folder->filePath(u"other.mde"_s));
        if (server) {
            // As the screens' connections name it: without the password.
            m_folder->catalogue().path = u"postgresql://clerk:secret@shophost/catalogue"_s;
            open = u"postgresql://clerk@shophost/catalogue"_s;
            other = u"postgresql://clerk@shophost/other"_s;
        }
        const QColor usual = statusPanel()->palette().color(QPalette::WindowText);
        for (const QString& event : events)
            tell(event, open, other);
        QCOMPARE(statusPanel()->text(), shown);
        QCOMPARE(statusPanel()->palette().color(QPalette::WindowText) != usual, warning);
        const QString tip = statusPanel()->toolTip();
        QCOMPARE(!tip.isEmpty(), warning);
        if (warning) {
            QVERIFY2(tip.contains(u"The connection to catalogue on shophost was lost (server "
                                  u"closed the connection unexpectedly)"_s),
                     qPrintable(tip));
            QVERIFY(!tip.contains(u"clerk"_s) && !tip.contains(u"secret"_s));
        }
    }
};

QTEST_MAIN(ConnectionStatusTest)
#include "tst_connectionstatus.moc"
