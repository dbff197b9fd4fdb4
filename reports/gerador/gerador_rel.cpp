#include "reports/gerador/gerador_rel.h"

#include "platform/db/Consulta.h"
#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

const char* const kSoSelect = "Só é possível relatórios com comando SELECT.";

QStringList grupos_relatorio()
{
    return {QStringLiteral("Cadastro"), QStringLiteral("Financeiro"), QStringLiteral("Comercial"), QString::fromUtf8("Ordem de Serviço"),
            QString::fromUtf8("Produção")};
}

namespace {
RelatorioUsuario de_linha(const QVariantMap& l)
{
    RelatorioUsuario r;
    r.id = l.value(QStringLiteral("ID")).toInt();
    r.nome = l.value(QStringLiteral("NOME")).toString();
    r.grupo = l.value(QStringLiteral("GRUPO")).toString();
    r.comando = l.value(QStringLiteral("COMANDOSQL")).toString();
    r.pdata1 = l.value(QStringLiteral("PDATA1")).toInt() == 1;
    r.pdata2 = l.value(QStringLiteral("PDATA2")).toInt() == 1;
    r.pfiltro = l.value(QStringLiteral("PFILTRO")).toInt() == 1;
    return r;
}
int um_dois(bool b) { return b ? 1 : 2; }
} // namespace

std::vector<RelatorioUsuario> relatorios_usuario(db::Database& db, int empresa)
{
    std::vector<RelatorioUsuario> r;
    for (const QVariantMap& l : db::le_linhas(db, QStringLiteral("select * from relatorios where empresa = :pempresa order by grupo, nome, id"),
                                              {{QStringLiteral("pempresa"), empresa}}))
        r.push_back(de_linha(l));
    return r;
}

std::optional<RelatorioUsuario> relatorio_usuario(db::Database& db, int empresa, int id)
{
    const auto l = db::le_linhas(db, QStringLiteral("select * from relatorios where empresa = :pempresa and id = :id"),
                                 {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("id"), id}});
    if (l.empty() || l.front().value(QStringLiteral("ID")).toInt() <= 0)
        return std::nullopt;
    return de_linha(l.front());
}

void grava_relatorio_usuario(db::Database& db, RelatorioUsuario& r, int empresa)
{
    db::emUnidade(db, [&] {
        const bool novo = r.id <= 0;
        const int id = novo ? int(db::nextId(db, QStringLiteral("GEN_RELATORIOS_ID"))) : r.id;
        const QVariantHash p{{QStringLiteral("id"), id},
                             {QStringLiteral("empresa"), empresa},
                             {QStringLiteral("nome"), r.nome},
                             {QStringLiteral("comando"), r.comando},
                             {QStringLiteral("pdata1"), um_dois(r.pdata1)},
                             {QStringLiteral("pdata2"), um_dois(r.pdata2)},
                             {QStringLiteral("pfiltro"), um_dois(r.pfiltro)},
                             {QStringLiteral("grupo"), r.grupo}};
        db::execute(db,
                    novo ? QStringLiteral("insert into relatorios (id, empresa, nome, comandosql, pdata1, pdata2, pfiltro, grupo) values "
                                          "(:id, :empresa, :nome, :comando, :pdata1, :pdata2, :pfiltro, :grupo)")
                         : QStringLiteral("update relatorios set empresa = :empresa, nome = :nome, comandosql = :comando, pdata1 = :pdata1, "
                                          "pdata2 = :pdata2, pfiltro = :pfiltro, grupo = :grupo where id = :id"),
                    p);
        r.id = id;
    });
}

void exclui_relatorio_usuario(db::Database& db, int id)
{
    db::emUnidade(db, [&] { db::execute(db, QStringLiteral("delete from relatorios where id = :id"), {{QStringLiteral("id"), id}}); });
}

std::vector<GrupoArvore> arvore_relatorios(const std::vector<RelatorioUsuario>& r)
{
    std::vector<GrupoArvore> a;
    QString nome;
    for (const RelatorioUsuario& x : r) {
        // a report of another group is its own node even under the previous name
        if (a.empty() || x.grupo != a.back().grupo) {
            a.push_back({x.grupo, {}});
            nome.clear();
            a.back().relatorios.push_back({x.nome, x.id});
        } else if (x.nome != nome) {
            a.back().relatorios.push_back({x.nome, x.id});
        }
        nome = x.nome;
    }
    return a;
}

ExecucaoRelatorio::ExecucaoRelatorio(const db::ConnectParams& conexao, const QString& sql, const ParametrosRelatorio& p)
    : conexao_(conexao), db_(std::make_unique<db::Database>()), sql_(sql), p_(p)
{
}

ExecucaoRelatorio::~ExecucaoRelatorio()
{
    q_.reset();
    try {
        if (tra_)
            tra_->rollback();
        tra_.reset();
        db_->disconnect();
    } catch (...) {
    }
}

void ExecucaoRelatorio::cancela()
{
    cancelada_ = true;
    const std::lock_guard<std::mutex> l(conexaoFeita_);
    if (conectada_)
        db_->cancelaOperacao();
}

std::optional<QString> ExecucaoRelatorio::abre()
{
    db_->connect(conexao_);
    {
        const std::lock_guard<std::mutex> l(conexaoFeita_);
        conectada_ = true;
    }
    if (cancelada_)
        throw db::Error(QStringLiteral("Cancelado."));
    tra_ = std::make_unique<db::Transaction>(*db_, db::Transaction::Leitura::Somente);
    q_ = std::make_unique<db::Query>(*db_, *tra_);
    q_->setSql(sql_);
    // only what the server prepares as a query runs; the read-only transaction refuses a write
    // that a selectable procedure would do
    if (q_->kind() != db::Query::Kind::Select)
        return QString::fromUtf8(kSoSelect);
    for (const QString& n : q_->paramNames()) {
        const QString u = n.toUpper();
        QVariant v;
        if (u == u"PDATA1" && p_.data1.isValid())
            v = p_.data1;
        else if (u == u"PDATA2" && p_.data2.isValid())
            v = p_.data2;
        else if (u == u"PFILTRO" && !p_.filtro.isEmpty())
            v = p_.filtro;
        q_->bind(n, v);
    }
    q_->open();
    colunas_ = q_->columns();
    fim_ = q_->eof();
    return std::nullopt;
}

bool ExecucaoRelatorio::le(int n, std::vector<QVariantList>& linhas)
{
    // the cursor moves on only when a row is wanted: the last row of a batch never waits for the
    // next one, which may cost the engine far more
    for (int i = 0; !fim_ && (n < 0 || i < n); ++i) {
        if (lida_ && !q_->next()) {
            fim_ = true;
            break;
        }
        linhas.push_back(q_->row());
        lida_ = true;
    }
    return !fim_;
}

qint64 ExecucaoRelatorio::conta()
{
    qint64 n = 0;
    while (!fim_) {
        if (lida_ && !q_->next()) {
            fim_ = true;
            break;
        }
        ++n;
        lida_ = true;
    }
    return n;
}
