#pragma once

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTest>

namespace tovrel::test {

// Two connected pseudo-terminals, `a` and `b`: what is written to one comes out of the other.
class PtyPair {
public:
    explicit PtyPair(const QString& folder, const QString& name)
        : a(folder + "/" + name + "A"), b(folder + "/" + name + "B") {
        m_socat.start(QStringLiteral("socat"),
                      {"-d", "-d", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
        QElapsedTimer waited;
        waited.start();
        while (!(QFileInfo::exists(a) && QFileInfo::exists(b)) && waited.elapsed() < 5000)
            QTest::qWait(20);
    }
    ~PtyPair() {
        m_socat.terminate();
        m_socat.waitForFinished(2000);
    }
    bool ready() const { return QFileInfo::exists(a) && QFileInfo::exists(b); }

    const QString a, b;

private:
    QProcess m_socat;
};

} // namespace tovrel::test
