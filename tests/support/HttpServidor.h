#pragma once

#include "tests/support/Processo.h"
#include "tests/support/SmtpServidor.h"
#include "tests/support/Pastas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A real HTTP or HTTPS server on the loopback (tests/support/http_servidor.py) that answers from
// a list of routes (see the script) and keeps every request it got, for the test to read back.
// HTTPS uses the test certificates of SmtpServidor: "servidor" verifies, "outro" names another host.
class HttpServidor
{
public:
    struct Opcoes
    {
        bool tls = false;
        QString certificado = QStringLiteral("servidor");
    };

    HttpServidor(const QString& pasta, const QJsonArray& rotas) : HttpServidor(pasta, rotas, Opcoes()) {}
    HttpServidor(const QString& pasta, const QJsonArray& rotas, const Opcoes& o) : saida_(pasta)
    {
        QDir(saida_).removeRecursively();
        QDir().mkpath(saida_);
        const QString arquivo = saida_ + QStringLiteral("/rotas.json");
        QFile f(arquivo);
        f.open(QIODevice::WriteOnly);
        f.write(QJsonDocument(rotas).toJson());
        f.close();
        QStringList args{pasta_fonte() + QStringLiteral("/tests/support/http_servidor.py"), QStringLiteral("--saida"), saida_,
                         QStringLiteral("--rotas"), arquivo};
        if (o.tls) {
            const QString c = SmtpServidor::certificados();
            args << QStringLiteral("--tls") << QStringLiteral("--cert") << c + u'/' + o.certificado + QStringLiteral(".pem")
                 << QStringLiteral("--key") << c + u'/' + o.certificado + QStringLiteral(".key");
        }
        proc_.start(QStringLiteral("/usr/bin/python3"), args);
        porta_ = primeira_linha(proc_).toInt();
        EXPECT_GT(porta_, 0) << proc_.readAllStandardError().toStdString();
    }
    ~HttpServidor()
    {
        proc_.kill();
        proc_.waitForFinished(-1);
    }

    int porta() const { return porta_; }
    // "http://127.0.0.1:port" or "https://localhost:port".
    QString endereco(bool tls = false) const
    {
        return tls ? QStringLiteral("https://localhost:%1").arg(porta_) : QStringLiteral("http://127.0.0.1:%1").arg(porta_);
    }

    // The requests received so far, in arrival order.
    QList<QJsonObject> pedidos() const
    {
        QList<QJsonObject> r;
        for (int n = 1;; ++n) {
            QFile f(saida_ + QStringLiteral("/req-%1.json").arg(n));
            if (!f.open(QIODevice::ReadOnly))
                break;
            r << QJsonDocument::fromJson(f.readAll()).object();
        }
        return r;
    }

private:
    QString saida_;
    QProcess proc_;
    int porta_ = 0;
};
