#include "registries/cfop/cfop.h"

#include "core/helpers.h"
#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QThread>

namespace {
QString obrigatorio(const QString& campo)
{
    return QStringLiteral("Campo \"%1\" de preenchimento obrigatório!").arg(campo);
}
} // namespace

std::vector<db::Row> cfops(db::Database& db, int empresa, QStringList& colunas)
{
    db::Query q(db, QStringLiteral("select * from cfop where empresa = :pempresa order by naturezaop"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

void inicia_cfop(db::Record& cfop)
{
    for (const char* c : {"ADDVENDA", "ADDCOMPRA", "CALCICMS", "CALCST"})
        cfop.setValue(QString::fromLatin1(c), QStringLiteral("N"));
}

void grava_cfop(db::Database& db, db::Record& cfop, int empresa)
{
    static const QRegularExpression quatro(QStringLiteral("^\\d{4}$"));
    for (const char* c : {"CFOPDENTRO", "CFOPFORA"}) {
        const QString v = cfop.value(QString::fromLatin1(c)).toString().trimmed();
        if (!v.isEmpty() && !quatro.match(v).hasMatch())
            throw db::Error(QStringLiteral("CFOP %1 inválido: o código tem quatro dígitos.").arg(v));
    }
    db::grava_da_empresa(db, cfop, empresa);
}

void exclui_cfop(db::Database& db, db::Record& cfop)
{
    db::exclui_registro(db, cfop);
}

const QStringList& ufs_st()
{
    static const QStringList u = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                                  "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO", "EX"};
    return u;
}

std::vector<db::Row> relacionamentos(db::Database& db, int empresa, const FiltroST& f, QStringList& colunas)
{
    static const QStringList ordens = {"UF", "NCM", "DESCRICAONCM", "ALIQORI", "ALIQDESTI"};
    QString sql = QStringLiteral("select * from relacionamentost where empresa = :pempresa");
    const QString texto = f.texto.trimmed();
    if (f.criterio == CriterioST::Ncm && texto.size() > 10)
        sql += QStringLiteral(" and 1 = 0"); // longer than any NCM stored
    else if (!texto.isEmpty())
        sql += f.criterio == CriterioST::Ncm ? QStringLiteral(" and ncm = :texto")
                                             : QStringLiteral(" and upper(descricaoncm) like :texto escape '\\'");
    // the sort column comes from the fixed list, never from the caller's text
    const QString ordem = ordens.contains(f.ordem.toUpper()) ? f.ordem.toUpper() : QStringLiteral("NCM");
    sql += QStringLiteral(" order by ") + ordem + (f.decrescente ? QStringLiteral(" desc") : QString());
    db::Query q(db, sql);
    q.bind(QStringLiteral("pempresa"), empresa);
    if (!texto.isEmpty() && !(f.criterio == CriterioST::Ncm && texto.size() > 10))
        q.bind(QStringLiteral("texto"), f.criterio == CriterioST::Ncm ? texto : u'%' + db::likeEscape(texto.toUpper()) + u'%');
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

QString confere_relacionamento(db::Database& db, const QString& uf, const QString& ncm, const QVariant& codigo)
{
    if (uf.trimmed().isEmpty())
        return obrigatorio(QStringLiteral("UF"));
    if (ncm.trimmed().isEmpty())
        return obrigatorio(QStringLiteral("NCM"));
    const int outros = db::scalar(db, QStringLiteral("select count(codigo) tot from relacionamentost where uf = :uf and ncm = :ncm"
                                                     " and codigo is distinct from :codigo"),
                                  {{QStringLiteral("uf"), uf}, {QStringLiteral("ncm"), ncm}, {QStringLiteral("codigo"), codigo}})
                           .toInt();
    return outros > 0 ? QStringLiteral("Já existe um NCM cadastrado a UF selecionada.") : QString();
}

namespace {

// Every save of a new pair passes through one row of its own (under company 0, which stands for
// them all: the pair is unique across companies), held to the save's commit: two terminals saving
// the same new pair count it one after the other. The save is short, so the other one's is waited for.
void trava_pares_st(db::Database& db)
{
    const QVariantHash p{{QStringLiteral("e"), 0}, {QStringLiteral("a"), QStringLiteral("RELACIONAMENTOST")}};
    QElapsedTimer relogio;
    relogio.start();
    for (;;) {
        try {
            if (!db::scalar(db, QStringLiteral("select 1 from travas_empresa where empresa = :e and assunto = :a with lock"), p).isValid())
                db::execute(db, QStringLiteral("insert into travas_empresa (empresa, assunto) values (:e, :a)"), p);
            return;
        } catch (const db::Error& e) {
            if (!e.isLockConflict() && !e.isUniqueViolation())
                throw;
            if (relogio.elapsed() >= 10000)
                throw db::Error(QStringLiteral("Outro terminal está gravando um relacionamento e ainda não terminou. Aguarde o término da "
                                               "gravação no outro terminal e tente novamente."));
        }
        QThread::msleep(25);
    }
}

} // namespace

void grava_relacionamento(db::Database& db, db::Record& rel, int empresa)
{
    db::grava_da_empresa(db, rel, empresa, [&db](db::Record& r) {
        // the pair counted again under the lock: the check while typing may have raced another save
        if (!r.isNew())
            return;
        trava_pares_st(db);
        const QString recusa = confere_relacionamento(db, r.value(QStringLiteral("UF")).toString(), r.value(QStringLiteral("NCM")).toString(),
                                                      QVariant());
        if (!recusa.isEmpty())
            throw db::Error(recusa);
    });
}

void exclui_relacionamento(db::Database& db, db::Record& rel)
{
    db::exclui_registro(db, rel);
}

std::optional<QString> descricao_ncm(db::Database& db, const QString& numero)
{
    db::Query q(db, QStringLiteral("select descricao from ncm where numero = :numero"));
    q.bind(QStringLiteral("numero"), numero.trimmed());
    q.open();
    if (q.eof())
        return std::nullopt;
    const QString d = q.value(0).toString();
    q.close();
    return d;
}

bool ncm_vazia(db::Database& db)
{
    return db::scalar(db, QStringLiteral("select first 1 numero from ncm")).isNull();
}

ImportacaoNcm importa_ncm(db::Database& db, const QString& arquivo)
{
    ImportacaoNcm r;
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        r.erro = QStringLiteral("Não foi possível abrir o arquivo %1.").arg(arquivo);
        return r;
    }
    const QMap<QString, QString> codigos = le_codigos_ncm(f.readAll());
    if (codigos.isEmpty()) {
        r.erro = QStringLiteral("O arquivo %1 não contém códigos NCM.").arg(arquivo);
        return r;
    }
    db::emUnidade(db, [&] {
        db::execute(db, QStringLiteral("delete from ncm"));
        db::Query q(db, QStringLiteral("update or insert into ncm (numero, descricao) values (:numero, :descricao) matching (numero)"));
        for (auto it = codigos.cbegin(); it != codigos.cend(); ++it) {
            q.bind(QStringLiteral("numero"), it.key()).bind(QStringLiteral("descricao"), it.value());
            q.exec();
        }
    });
    r.codigos = int(codigos.size());
    return r;
}
