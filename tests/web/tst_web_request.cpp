/*
 * Checks the gatekeeping of the web side: reading a request, the accounts file, the sessions and
 * the wait after failed logins. parseRequest yields either a request or an error with an HTTP
 * status, and parseDay and parseUnit read single values. Sessions and LoginThrottle take their
 * time from a FixedClock, so expiry and waits are tested by setting the clock instead of waiting.
 * Each test builds its own objects, so none depends on the order of the slots.
 */
#include "platform/core/clock.h"
#include "web/accounts.h"
#include "web/login_throttle.h"
#include "web/sessions.h"
#include "web/web_request.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tovrel;
using namespace tovrel::web;

class WebRequestTest : public QObject {
    Q_OBJECT

private slots:
    // What a request may carry: each refusal with its status, each taken value decoded.
    void requests_data() {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status"); // 0: taken
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("date");

        QTest::newRow("plain") << QByteArray("GET") << QByteArray("/api/day?date=2024.03.05&unit=2")
                               << QByteArray() << 0 << "/api/day"
                               << "2024.03.05";
        QTest::newRow("escaped value")
            << QByteArray("GET") << QByteArray("/day?date=2024%2E03%2E05") << QByteArray() << 0 << "/day"
            << "2024.03.05";
        // Six escaped bytes make two characters: the escapes are decoded to bytes first and then
        // read together as UTF-8.
        QTest::newRow("korean path") << QByteArray("GET") << QByteArray("/%ED%92%88%EC%A7%88") << QByteArray()
                                     << 0 << QString::fromUtf8("/품질") << "";
        // In a form a plus stands for a blank and %21 for an exclamation mark; requests() checks
        // the password as "a b!".
        QTest::newRow("form") << QByteArray("POST") << QByteArray("/login")
                              << QByteArray("user=kim&password=a+b%21") << 0 << "/login"
                              << "";
        QTest::newRow("other method")
            << QByteArray("DELETE") << QByteArray("/day") << QByteArray() << 405 << ""
            << "";
        // The seven characters before the filler take the target past the limit.
        QTest::newRow("too long") << QByteArray("GET")
                                  << QByteArray("/day?x=" + QByteArray(kMaxTargetLength, 'a')) << QByteArray()
                                  << 414 << ""
                                  << "";
        QTest::newRow("relative") << QByteArray("GET") << QByteArray("day") << QByteArray() << 400 << ""
                                  << "";
        QTest::newRow("dot dot") << QByteArray("GET") << QByteArray("/static/../tovrel.ini") << QByteArray()
                                 << 400 << ""
                                 << "";
        // The dots show only after decoding, so a check of the raw target alone would let this
        // path climb out of its folder.
        QTest::newRow("escaped dot dot")
            << QByteArray("GET") << QByteArray("/%2e%2E/tovrel.ini") << QByteArray() << 400 << ""
            << "";
        // %5c is a backslash, which Windows takes as a folder separator; split at slashes alone,
        // this path has no ".." part.
        QTest::newRow("backslash") << QByteArray("GET") << QByteArray("/static/..%5ctovrel.ini")
                                   << QByteArray() << 400 << ""
                                   << "";
        // A zero byte would end the name early for C functions, which would then see "/day"
        // instead of the whole path.
        QTest::newRow("nul") << QByteArray("GET") << QByteArray("/day%00.html") << QByteArray() << 400 << ""
                             << "";
        QTest::newRow("broken escape")
            << QByteArray("GET") << QByteArray("/day?date=%G1") << QByteArray() << 400 << ""
            << "";
        QTest::newRow("cut escape") << QByteArray("GET") << QByteArray("/day?date=%2") << QByteArray() << 400
                                    << ""
                                    << "";
        // C3 opens a two-byte UTF-8 character, but 28 is an ordinary parenthesis and cannot
        // continue it.
        QTest::newRow("not utf-8") << QByteArray("GET") << QByteArray("/day?date=%C3%28") << QByteArray()
                                   << 400 << ""
                                   << "";
        QTest::newRow("raw high byte")
            << QByteArray("GET") << QByteArray("/day\xff") << QByteArray() << 400 << ""
            << "";
        // A name given twice is refused, so no reader has to choose between the first and the last
        // value.
        QTest::newRow("twice") << QByteArray("GET") << QByteArray("/day?unit=1&unit=2") << QByteArray() << 400
                               << ""
                               << "";
        // The target as a whole is accepted in length, hence 400 and not 414: a single value has a
        // limit of its own.
        QTest::newRow("long value") << QByteArray("GET") << QByteArray("/day?date=" + QByteArray(300, '1'))
                                    << QByteArray() << 400 << ""
                                    << "";
        QTest::newRow("long form") << QByteArray("POST") << QByteArray("/login")
                                   << QByteArray("user=" + QByteArray(kMaxBodyLength, 'a')) << 413 << ""
                                   << "";
    }
    void requests() {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(QString, date);
        const ParsedRequest parsed = parseRequest(method, target, "tovrel_session=abc; other=1",
                                                  "application/x-www-form-urlencoded", body);
        // A refusal leaves the request empty and carries a status and a message. The test must
        // return here, since the checks below dereference the request.
        if (status != 0) {
            QVERIFY(!parsed.request);
            QCOMPARE(parsed.error.status, status);
            QVERIFY(!parsed.error.message.isEmpty());
            return;
        }
        QVERIFY(parsed.request);
        QCOMPARE(parsed.request->path, path);
        // Rows without a date parameter expect empty text, which value_or supplies.
        QCOMPARE(parsed.request->parameter("date").value_or(QString()), date);
        // The header holds two cookies, so the value must end at the semicolon.
        QCOMPARE(parsed.request->cookie("tovrel_session"), QByteArray("abc"));
        if (method == "POST")
            QCOMPARE(parsed.request->parameter("password").value_or(QString()), QString("a b!"));
    }

    // A form of another type is refused rather than guessed at.
    void formOfAnotherType() {
        const ParsedRequest parsed = parseRequest("POST", "/login", {}, "application/json", "{\"user\":1}");
        QVERIFY(!parsed.request);
        QCOMPARE(parsed.error.status, 415);
    }

    void days_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("day");
        QTest::newRow("dots") << "2024.02.29" << QDate(2024, 2, 29);
        QTest::newRow("picker") << "2024-03-05" << QDate(2024, 3, 5);
        QTest::newRow("no such day") << "2023.02.29" << QDate();
        QTest::newRow("month 13") << "2024.13.01" << QDate();
        // Either separator is accepted, but the same one must be used twice.
        QTest::newRow("mixed") << "2024.03-05" << QDate();
        QTest::newRow("short") << "2024.3.5" << QDate();
        // A plain number conversion would read "+024" as 24, so the fields have to be checked for
        // digits.
        QTest::newRow("sign") << "+024.03.05" << QDate();
        QTest::newRow("blank") << "" << QDate();
        QTest::newRow("trailing") << "2024.03.05 " << QDate();
    }
    void days() {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        // value_or turns an empty result into the invalid QDate that the refusing rows expect.
        QCOMPARE(parseDay(text).value_or(QDate()), day);
    }

    void units() {
        QCOMPARE(parseUnit("1"), std::optional<int>(1));
        QCOMPARE(parseUnit("2"), std::optional<int>(2));
        // Only the exact texts count: "01" and " 1" would both pass as 1 in a QString::toInt
        // conversion.
        for (const char* bad : {"0", "3", "01", " 1", "1.0", "", "-1"})
            QVERIFY2(!parseUnit(QString::fromLatin1(bad)), bad);
    }

    // The accounts file: Argon2id hashes only, owner-only, read back the same; a right
    // password is taken and a wrong one or an unknown name is not.
    void accountsFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("web_accounts");
        Accounts accounts;
        QVERIFY(accounts.set("kim", "correct horse battery"));
        QVERIFY(accounts.set("lee.qc", "another long secret"));
        // save() returns the error text, so an empty string means success.
        QCOMPARE(accounts.save(path), QString());
        // Masks out the read bits of the group and of others; neither may be set.
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.contains("correct horse"));
        // One hash for each of the two accounts.
        QCOMPARE(text.count("$argon2id$"), 2);

        QString error;
        std::optional<Accounts> loaded = Accounts::load(path, error);
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(loaded->names(), QStringList({"kim", "lee.qc"}));
        QVERIFY(loaded->verify("kim", "correct horse battery"));
        QVERIFY(!loaded->verify("kim", "correct horse batter"));
        // A password that is right for another account must not open this one.
        QVERIFY(!loaded->verify("lee.qc", "correct horse battery"));
        QVERIFY(!loaded->verify("park", "correct horse battery"));
        // The removal acts on the loaded accounts at once; the file is not written again here.
        QVERIFY(loaded->remove("kim"));
        QVERIFY(!loaded->verify("kim", "correct horse battery"));

        // A file that does not exist loads as an empty set of accounts, whereas a malformed one
        // gives no accounts and an error naming the line.
        QVERIFY(Accounts::load(dir.filePath("none"), error)->empty());
        QFile broken(dir.filePath("broken"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("kim:plaintext\n");
        // Closing writes out the buffered line before load() opens the file.
        broken.close();
        QVERIFY(!Accounts::load(broken.fileName(), error));
        QVERIFY(error.contains("line 1"));
    }

    void accountNames() {
        for (const char* good : {"kim", "qc_lead-2", "A.B"})
            QVERIFY2(Accounts::validName(QString::fromLatin1(good)), good);
        // Refused are an empty name, a blank, a colon, 33 characters and a letter outside ASCII.
        // The colon matters because it follows the name in a line of the accounts file.
        for (const QString& bad :
             {QString(), QString("a b"), QString("a:b"), QString(33, u'a'), QString::fromUtf8("김")})
            QVERIFY2(!Accounts::validName(bad), qPrintable(bad));
    }

    // A session lives its hours and no longer; a closed or made-up token is nobody's.
    void sessionsExpire() {
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
        Sessions sessions(clock);
        const QByteArray token = sessions.open("kim");
        QCOMPARE(token.size(), 64);
        QCOMPARE(sessions.user(token), std::optional<QString>("kim"));
        // Right length but never handed out; the next token is a real one cut by one character.
        QVERIFY(!sessions.user(QByteArray(64, '0')));
        QVERIFY(!sessions.user(token.left(63)));
        // The last second of the session. Looking the user up here does not extend it: one second
        // later, at exactly kSessionSeconds, the token is dead.
        clock.set(clock.now().addSecs(kSessionSeconds - 1));
        QVERIFY(sessions.user(token));
        clock.set(clock.now().addSecs(1));
        QVERIFY(!sessions.user(token));
        const QByteArray other = sessions.open("lee");
        sessions.close(other);
        QVERIFY(!sessions.user(other));
    }

    // Each failure of an address doubles its wait; other addresses are not slowed; a success clears it.
    void failedLoginsSlowDown() {
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(8, 0)));
        LoginThrottle throttle(clock);
        const QHostAddress peer("192.0.2.7");
        QCOMPARE(throttle.waitSeconds(peer), 0);
        throttle.failed(peer);
        QCOMPARE(throttle.waitSeconds(peer), 1);
        clock.set(clock.now().addMSecs(400));
        // 0.6 seconds are left and are reported as 1: the wait is rounded up, so it does not read
        // 0 too early.
        QCOMPARE(throttle.waitSeconds(peer), 1);
        throttle.failed(peer);
        throttle.failed(peer);
        // The third failure in a row: 1, 2, then 4 seconds.
        QCOMPARE(throttle.waitSeconds(peer), 4);
        // The same IPv4 address in its IPv6-mapped form, as a dual-stack socket reports it, must
        // share the count.
        QCOMPARE(throttle.waitSeconds(QHostAddress("::ffff:192.0.2.7")), 4);
        QCOMPARE(throttle.waitSeconds(QHostAddress("192.0.2.8")), 0);
        for (int i = 0; i < 20; ++i)
            throttle.failed(peer);
        // After 23 failures plain doubling would ask for over four million seconds; the wait stops
        // at 300.
        QCOMPARE(throttle.waitSeconds(peer), 300);
        clock.set(clock.now().addSecs(300));
        QCOMPARE(throttle.waitSeconds(peer), 0);
        // Success forgets the count, so the next failure starts again at 1 second and not at 300.
        throttle.succeeded(peer);
        throttle.failed(peer);
        QCOMPARE(throttle.waitSeconds(peer), 1);
    }
};

QTEST_GUILESS_MAIN(WebRequestTest)
#include "tst_web_request.moc"
