#include "bench/comum_bench.h"

#include "apps/common/NovoBanco.h"
#include "core/DM.h"
#include "core/SchemaUpkeep.h"
#include "core/conexao/conexao.h"
#include "core/programa.h"
#include "platform/db/Consulta.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Messages.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace bench {

namespace {

QString pasta_dados()
{
    const QString d = QCoreApplication::applicationDirPath() + QStringLiteral("/../bench-dados");
    QDir().mkpath(d);
    return QDir(d).absolutePath();
}

QString assinatura(const QStringList& tabelas, const QByteArray& enchimento)
{
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (const auto& f : scripts_do_banco()) {
        if (f.name.starts_with("garante_"))
            continue;
        const QByteArrayView texto(f.text.data(), qsizetype(f.text.size()));
        const QString t = QString::fromUtf8(texto);
        if (!f.name.starts_with("000_")
            && std::none_of(tabelas.begin(), tabelas.end(), [&t](const QString& n) { return t.contains(n, Qt::CaseInsensitive); }))
            continue;
        h.addData(texto);
    }
    h.addData(enchimento);
    h.addData(QByteArray::number(db::Database::kPageSize));
    return QString::fromLatin1(h.result().toHex().left(12));
}

// The start-up upkeep on a kept file: what it lacks is created (and filled) once, and its indexes
// measured as the program's start measures them. The program
// registers its scripts before its upkeep; a run that fills nothing must do so too, or the upkeep
// finds no steps.
QString atualizado(const QString& arquivo)
{
    registra_scripts_do_banco();
    db::ConnectParams cp;
    cp.path = arquivo;
    db::Database d;
    d.connect(cp);
    if (const int n = garante_estrutura(d))
        std::fprintf(stderr, "%s: %d upkeep steps\n", qPrintable(arquivo), n);
    mede_indices(d);
    d.transaction().commit();
    d.disconnect();
    return arquivo;
}

// Forced writes of a database file no one has open, set through the engine's own tool.
void escrita_forcada(const QString& arquivo, bool ligada)
{
    const int rc = QProcess::execute(QStringLiteral("gfix"), {QStringLiteral("-write"), ligada ? QStringLiteral("sync") : QStringLiteral("async"),
                                                             QStringLiteral("-user"), QStringLiteral("SYSDBA"), arquivo});
    if (rc != 0) {
        std::fprintf(stderr, "gfix -write %s %s: %d\n", ligada ? "sync" : "async", qPrintable(arquivo), rc);
        std::abort();
    }
}

// A file's pages written by the system's cache reach the disk.
void sincroniza(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly) || ::fsync(f.handle()) != 0)
        std::fprintf(stderr, "could not sync %s\n", qPrintable(arquivo));
}

// What every kept fill has besides its own rows, as a shop's database has it: an account 1 and the
// company's default billing account, where a payment kind without an account of its own posts (a
// billing, an exchange, a refill refuse to post nowhere). A fill that made its own account 1 keeps it.
constexpr char kContasComuns[] = "contas comuns 1";
void poe_contas_comuns(db::Database& d)
{
    d.executeImmediate(QStringLiteral("insert into contas (idconta, nome, empresa) select 1, 'CAIXA', 1 from rdb$database"
                                      " where not exists (select 1 from contas where idconta = 1)"));
    d.executeImmediate(QStringLiteral("update config set contapadraofat = 1 where empresa = 1 and contapadraofat is null"));
    // accounts registered later take the generator's next id
    d.executeImmediate(QStringLiteral("execute block as declare x bigint; begin if (gen_id(gen_contas_id, 0) < 1) then"
                                      " x = gen_id(gen_contas_id, 1); end"));
}

} // namespace

QByteArray manutencao_de(const QStringList& tabelas)
{
    QByteArray t;
    for (const auto& f : scripts_do_banco()) {
        if (!f.name.starts_with("garante_"))
            continue;
        const QByteArray texto(f.text.data(), qsizetype(f.text.size()));
        const QString s = QString::fromUtf8(texto);
        if (std::any_of(tabelas.begin(), tabelas.end(), [&s](const QString& n) { return s.contains(n, Qt::CaseInsensitive); }))
            t += texto;
    }
    return t;
}

int cache_programa() { return cache_desktop(db::Database::kPageSize); }

QString banco_mantido(const QString& nome, int n, const QStringList& tabelas, const QByteArray& enchimento,
                      const std::function<void(db::Database&)>& enche, bool atualiza)
{
    const QString arquivo =
        pasta_dados() + QStringLiteral("/%1-%2-%3.fdb").arg(nome).arg(n).arg(assinatura(tabelas, enchimento + kContasComuns));
    if (QFile::exists(arquivo))
        return atualiza ? atualizado(arquivo) : arquivo;
    std::fprintf(stderr, "Filling %d %s into %s ...\n", n, qPrintable(nome), qPrintable(arquivo));
    QElapsedTimer t;
    t.start();
    // filled under another name: a fill broken off is never taken for a kept one
    const QString parcial = arquivo + QStringLiteral(".parcial");
    QFile::remove(parcial);
    db::ConnectParams cp;
    cp.path = parcial;
    cria_banco(cp);
    // The filling writes without waiting for the disk at each page: with forced writes every page
    // the engine's cache lets go of is written synchronously, and a fill of a million rows took a
    // quarter of an hour (a run stopped by a time limit meanwhile lost its connection). The kept
    // file gets forced writes back before it is taken, so the benchmarks measure what a shop's
    // database does.
    escrita_forcada(parcial, false);
    {
        db::Database d;
        d.connect(cp);
        enche(d);
        d.transaction().commit();
        poe_contas_comuns(d);
        d.transaction().commit();
        d.disconnect();
    }
    escrita_forcada(parcial, true);
    // the pages the fill left in the system's cache reach the disk now: else the first case
    // measured would pay for writing them
    sincroniza(parcial);
    QFile::rename(parcial, arquivo);
    std::fprintf(stderr, "... %.1f s\n", double(t.elapsed()) / 1000.0);
    return atualiza ? atualizado(arquivo) : arquivo;
}

std::unique_ptr<ProgramaAberto> abre_programa(const QString& arquivo, const QString& cache_paginas)
{
    auto p = std::make_unique<ProgramaAberto>();
    const QString config = p->pasta.filePath(QStringLiteral("config.ini"));
    define_pasta_programa(p->pasta.path());
    ini::IniFile::setValue(config, QStringLiteral("geral"), QStringLiteral("base"), arquivo);
    if (!cache_paginas.isEmpty())
        ini::IniFile::setValue(config, QStringLiteral("geral"), QStringLiteral("cache_paginas"), cache_paginas);
    if (!inicia_programa(p->programa, {QStringLiteral("-sc")}))
        std::abort();
    p->programa.dm->abre_empresa(1);
    ProgramaAberto* aberto = p.get();
    ui::setMessageHandler([aberto](const ui::Message&) {
        ++aberto->recusas;
        return ui::Answer::Ok;
    });
    return p;
}

int linhas_cru(db::Database& d, const QString& sql, const QVariantHash& parametros, int limite)
{
    db::Query q(d, sql);
    for (auto it = parametros.begin(); it != parametros.end(); ++it)
        q.bind(it.key(), it.value());
    if (sql.contains(QLatin1String(":plimite")))
        q.bind(QStringLiteral("plimite"), limite + 1);
    q.open();
    int linhas = 0;
    while (!q.eof() && (limite < 0 || linhas <= limite)) {
        ++linhas;
        q.next();
    }
    q.close();
    return linhas;
}

QString arquivo_da_execucao(const QString& nome)
{
    static QTemporaryDir pasta;
    return pasta.filePath(nome);
}

QString copia_banco_novo(const QString& nome)
{
    static const QString modelo = [] {
        const QString m = arquivo_da_execucao(QStringLiteral("modelo.fdb"));
        db::ConnectParams cp;
        cp.path = m;
        cria_banco(cp);
        return m;
    }();
    const QString p = arquivo_da_execucao(nome);
    QFile::remove(p);
    QFile::copy(modelo, p);
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
    return p;
}

QString copia_da_execucao(const QString& origem, const QString& nome)
{
    const QString p = arquivo_da_execucao(nome);
    QFile::remove(p);
    if (!QFile::copy(origem, p)) {
        std::fprintf(stderr, "cannot copy %s to %s\n", qPrintable(origem), qPrintable(p));
        std::abort();
    }
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
#ifdef Q_OS_UNIX
    // on the disk before it is used: the engine's first forced write would otherwise flush the
    // whole copy, inside the time of the call that made it
    QFile f(p);
    if (f.open(QIODevice::ReadWrite))
        ::fsync(f.handle());
#endif
    return p;
}

void quita_vencidas(db::Database& d, const LadoFinanceiro& l, const QDate& dia)
{
    const auto vencidas = db::le_linhas(
        d,
        QStringLiteral("select %1 as id from %2 where empresa = 1 and situacao = :aberta and datavencto = :dia and mod(%1, 20) > 0")
            .arg(QLatin1String(l.chave), QLatin1String(l.tabela)),
        {{QStringLiteral("aberta"), QString::fromLatin1(l.aberta)}, {QStringLiteral("dia"), dia}});
    d.transaction().commit();
    for (const QVariantMap& v : vencidas) {
        db::execute(d,
                    QStringLiteral("update %1 set situacao = :quitada, datapag = :dia, valorpag = valor where %2 = :id")
                        .arg(QLatin1String(l.tabela), QLatin1String(l.chave)),
                    {{QStringLiteral("quitada"), QString::fromLatin1(l.quitada)}, {QStringLiteral("dia"), dia},
                     {QStringLiteral("id"), v.value(QStringLiteral("ID"))}});
        d.transaction().commit();
    }
}

} // namespace bench
