#pragma once

#include <QString>
#include <QStringList>

// A real MariaDB server on the loopback for the tests of features that talk to one.
//
// One server per test program, started on first use and stopped (its folder removed) when the
// tests end: a private `mariadbd` (Debian mariadb-server; no system service is used) over a
// temporary data folder, bound to 127.0.0.1 on a free port, with its own socket file. The server
// asks for a login: a user with a password, who gets rights on each database made for a test.
//
//   MariaDbServidor& s = MariaDbServidor::instancia();
//   const QString banco = s.novoBanco();                 // a fresh, empty database per test
//   s.sql(banco, "CREATE TABLE t (id INT)");            // through the `mariadb` client, as root
//   QString linhas = s.sql(banco, "SELECT * FROM t");    // tab-separated, one row per line
//   connect to 127.0.0.1:s.porta() as s.usuario() / s.senha() on `banco`
//   s.para(); ... s.inicia();                            // the server down and back, same data
//
// Runs as root (CI) or as a normal user.
class MariaDbServidor
{
public:
    static MariaDbServidor& instancia();
    // Stops and removes the server now (a program without GoogleTest's end, such as a benchmark).
    static void encerra();

    int porta() const { return porta_; }
    QString usuario() const { return QStringLiteral("zeltra"); }
    QString senha() const { return QStringLiteral("Teste-1234"); }

    // A new empty database the user has every right on; its name.
    QString novoBanco();
    // Runs statements through the `mariadb` client as root on that database (none: no database);
    // the result rows tab-separated, without the header. A failure fails the test.
    QString sql(const QString& banco, const QString& comandos);
    // The result of sql() as rows of fields (NULL reads "NULL").
    QList<QStringList> linhas(const QString& banco, const QString& consulta);

    // Stops the server (the data stays) and starts it again on the same port.
    void para();
    bool inicia();
    bool ativo() const;

    ~MariaDbServidor();

private:
    MariaDbServidor();
    struct Dados;
    Dados* d_;
    int porta_ = 0;
    friend class MariaDbAmbiente;
};
