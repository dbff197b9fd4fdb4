#pragma once

#include "tests/support/Pastas.h"
#include "tests/support/Processo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <gtest/gtest.h>

// A real SMTP server on the loopback (tests/support/smtp_servidor.py over python3-aiosmtpd)
// that keeps every message it accepts, decoded, for the test to read back.
class SmtpServidor
{
public:
    struct Opcoes
    {
        QString tls = QStringLiteral("nenhum"); // "implicito", "starttls"
        QString certificado = QStringLiteral("servidor"); // or "outro" (a certificate for another host name)
        QString usuario, senha;
        QStringList recusa;
    };

    SmtpServidor(const QString& pasta, const Opcoes& o) : saida_(pasta)
    {
        QDir(saida_).removeRecursively();
        QDir().mkpath(saida_);
        QStringList args{script(), QStringLiteral("--saida"), saida_, QStringLiteral("--tls"), o.tls};
        if (o.tls != QLatin1String("nenhum")) {
            const QString c = certificados();
            args << QStringLiteral("--cert") << c + u'/' + o.certificado + QStringLiteral(".pem") << QStringLiteral("--key")
                 << c + u'/' + o.certificado + QStringLiteral(".key");
        }
        if (!o.usuario.isEmpty())
            args << QStringLiteral("--usuario") << o.usuario << QStringLiteral("--senha") << o.senha;
        for (const QString& r : o.recusa)
            args << QStringLiteral("--recusa") << r;
        proc_.start(QStringLiteral("/usr/bin/python3"), args);
        porta_ = primeira_linha(proc_).toInt();
        EXPECT_GT(porta_, 0) << proc_.readAllStandardError().toStdString();
    }
    ~SmtpServidor()
    {
        proc_.kill();
        proc_.waitForFinished(-1);
    }

    int porta() const { return porta_; }

    // The messages received so far, in arrival order.
    QList<QJsonObject> mensagens() const
    {
        QList<QJsonObject> r;
        for (int n = 1;; ++n) {
            QFile f(saida_ + QStringLiteral("/msg-%1.json").arg(n));
            if (!f.open(QIODevice::ReadOnly))
                break;
            r << QJsonDocument::fromJson(f.readAll()).object();
        }
        return r;
    }

    // The folder holding the test CA (ca.pem) and the server certificates, made once per run.
    static QString certificados()
    {
        static QString pasta;
        if (pasta.isEmpty()) {
            pasta = (pasta_temp() + QStringLiteral("/certificados-%1")).arg(QCoreApplication::applicationPid());
            QProcess p;
            p.start(QStringLiteral("/usr/bin/python3"), {script(), QStringLiteral("certificados"), pasta});
            EXPECT_TRUE(terminou(p));
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        }
        return pasta;
    }

    // A loopback port where nothing listens: a server that is down.
    static int portaFechada()
    {
        QTcpServer s;
        s.listen(QHostAddress::LocalHost, 0);
        const int p = s.serverPort();
        s.close();
        return p;
    }

private:
    static QString script() { return pasta_fonte() + QStringLiteral("/tests/support/smtp_servidor.py"); }
    QString saida_;
    QProcess proc_;
    int porta_ = 0;
};
