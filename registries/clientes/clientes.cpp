#include "registries/clientes/clientes.h"

#include "core/numeracao.h"
#include "platform/db/Error.h"
#include "platform/db/Unidade.h"

#include <QDate>

namespace {
const QString kEmpresa = QStringLiteral("pempresa");

const QString kCondicoes = QStringLiteral(
    "select idcondpagto, codigo, descricao from codpagto where empresa = :pempresa"
    " and (especie like :e escape '\\' or especie2 like :e escape '\\' or especie3 like :e escape '\\')");

std::vector<CondicaoPagto> condicoes(db::Database& db, const QString& extra, QVariantHash params)
{
    db::Query q(db, kCondicoes + extra + QStringLiteral(" order by idcondpagto"));
    for (auto it = params.begin(); it != params.end(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    std::vector<CondicaoPagto> out;
    for (const db::Row& r : q.fetchAll())
        out.push_back({r[0].toInt(), r[1].toString(), r[2].toString()});
    return out;
}

QVariantHash params_condicao(int empresa, const QString& especie)
{
    // the kind is compared as a whole value: a % or _ in its name is just a character
    return {{kEmpresa, empresa}, {QStringLiteral("e"), db::likeEscape(especie)}};
}

std::vector<db::Row> linhas(db::Database& db, const QString& sql, int idcliente, QStringList* colunas)
{
    db::Query q(db, sql);
    q.bind(QStringLiteral("id"), idcliente);
    q.open();
    if (colunas)
        *colunas = q.columns();
    return q.fetchAll();
}
} // namespace

bool cliente_existe(db::Database& db, int idcliente)
{
    return !db::scalar(db, QStringLiteral("select idcliente from clientes where idcliente = :id"), {{QStringLiteral("id"), idcliente}})
                .isNull();
}

QString proximo_codigo_cliente(db::Database& db, int empresa)
{
    return proximo_codigo(db, QStringLiteral("CLIENTES"), QStringLiteral("COD"), empresa, 4);
}

QString cliente_com_documento(db::Database& db, int empresa, const QString& digitos, const QString& texto)
{
    return db::scalar(db,
                      // the stored number is compared without its punctuation as well, so that a CPF
                      // typed plain finds the same CPF stored formatted
                      QStringLiteral("select first 1 razao from clientes where empresa = :pempresa"
                                     " and (cnpjcpf = :d or cnpjcpf = :t"
                                     " or replace(replace(replace(replace(cnpjcpf, '.', ''), '-', ''), '/', ''), ' ', '') = :d)"),
                      {{kEmpresa, empresa}, {QStringLiteral("d"), digitos}, {QStringLiteral("t"), texto}})
        .toString();
}

void inicia_cliente(db::Record& cliente)
{
    cliente.clear();
    cliente.setValue(QStringLiteral("DATACAD"), QDate::currentDate());
    cliente.setValue(QStringLiteral("BLOQUEADO"), QStringLiteral("Ativo"));
    cliente.setValue(QStringLiteral("TIPO"), QStringLiteral("F"));
    for (const char* c : {"TABPRECO1", "TABPRECO2", "TABPRECO3"})
        cliente.setValue(QString::fromLatin1(c), QStringLiteral("S"));
}

QVariant grava_cliente(db::Database& db, db::Record& cliente, int empresa)
{
    QVariant id = db::emUnidade(db, [&] {
        if (cliente.isNew() && cliente.value(QStringLiteral("COD")).toString().isEmpty()) {
            trava_numeracao(db, empresa);
            cliente.setValue(QStringLiteral("COD"), proximo_codigo_cliente(db, empresa));
        }
        cliente.setValue(QStringLiteral("DATAALT"), QDate::currentDate());
        cliente.setValue(QStringLiteral("EMPRESA"), empresa);
        cliente.setPorRegra(QStringLiteral("VAR_MOBILE"), QStringLiteral("N"));
        cliente.setPorRegra(QStringLiteral("VAR_PAF"), QStringLiteral("N"));
        return cliente.post();
    });
    return id;
}

QMap<QString, QStringList> listas_cliente(db::Database& db, int empresa)
{
    const QStringList tipos = {QStringLiteral("catc"), QStringLiteral("ES"), QStringLiteral("catcr"),
                               QStringLiteral("MARC"), QStringLiteral("ROTA")};
    QMap<QString, QStringList> listas;
    for (const QString& t : tipos)
        listas[t] = QStringList{QString()};
    db::Query q(db, QStringLiteral("select tipo, descricao from grupofin where tipo in ('catc', 'ES', 'catcr', 'MARC', 'ROTA')"
                                   " and empresa = :pempresa order by descricao"));
    q.bind(kEmpresa, empresa);
    q.open();
    for (const db::Row& r : q.fetchAll())
        listas[r[0].toString()].append(r[1].toString());
    return listas;
}

std::vector<CondicaoPagto> condicoes_da_especie(db::Database& db, int empresa, const QString& especie)
{
    return condicoes(db, QString(), params_condicao(empresa, especie));
}

CondicaoPagto condicao_por_id(db::Database& db, int empresa, const QString& especie, int id)
{
    QVariantHash p = params_condicao(empresa, especie);
    p.insert(QStringLiteral("id"), id);
    const auto r = condicoes(db, QStringLiteral(" and idcondpagto = :id"), p);
    return r.empty() ? CondicaoPagto{} : r.back();
}

CondicaoPagto condicao_por_codigo(db::Database& db, int empresa, const QString& especie, const QString& codigo)
{
    QVariantHash p = params_condicao(empresa, especie);
    p.insert(QStringLiteral("c"), codigo);
    const auto r = condicoes(db, QStringLiteral(" and codigo = :c"), p);
    return r.empty() ? CondicaoPagto{} : r.back();
}

std::vector<db::Row> contratos_cliente(db::Database& db, int idcliente, QStringList* colunas)
{
    return linhas(db, QStringLiteral("select * from contratoscli where idcliente = :id order by idcontratoscli"), idcliente, colunas);
}

std::vector<db::Row> equipamentos_cliente(db::Database& db, int idcliente, QStringList* colunas)
{
    return linhas(db, QStringLiteral("select * from equipcli where idcliente = :id order by descricao"), idcliente, colunas);
}

void grava_contrato(db::Database& db, db::Record& contrato, int idcliente)
{
    const QString dia = contrato.value(QStringLiteral("DIAVENCTO")).toString().trimmed();
    bool numero = false;
    const int d = dia.toInt(&numero);
    if (!dia.isEmpty() && (!numero || d < 1 || d > 31))
        throw db::Error(QStringLiteral("Dia de vencimento inválido: informe um dia entre 1 e 31."));
    db::emUnidade(db, [&] {
        contrato.setValue(QStringLiteral("IDCLIENTE"), idcliente);
        contrato.post();
    });
}

QString proximo_codigo_equipamento(db::Database& db, int empresa)
{
    return proximo_codigo(db, QStringLiteral("EQUIPCLI"), QStringLiteral("CODIGO"), empresa, 6);
}

void grava_equipamento(db::Database& db, db::Record& equip, int idcliente, const QString& codcli, const QVariant& empresa)
{
    db::emUnidade(db, [&] {
        if (equip.value(QStringLiteral("CODIGO")).toString().isEmpty()) {
            trava_numeracao(db, empresa.toInt());
            equip.setValue(QStringLiteral("CODIGO"), proximo_codigo_equipamento(db, empresa.toInt()));
        }
        equip.setValue(QStringLiteral("IDCLIENTE"), idcliente);
        equip.setValue(QStringLiteral("CODCLI"), codcli);
        equip.setValue(QStringLiteral("EMPRESA"), empresa);
        equip.post();
    });
}

void exclui_registro(db::Database& db, db::Record& registro)
{
    db::emUnidade(db, [&] { registro.remove(); });
}

QColor cor_cliente(const QString& bloqueado)
{
    if (bloqueado == QLatin1String("Bloqueado"))
        return Qt::red;
    if (bloqueado == QLatin1String("Inativo"))
        return Qt::gray;
    return Qt::black;
}

QString sql_ficha_cliente()
{
    return QStringLiteral("select idcliente, cod, razao, fantasia, datanasc, cnpjcpf, anotacoes, ie, rg, endereco, numero, bairro,"
                          " cep, cidade, uf, complemento, contato, email1, fone1, fone2, fone3, fone1tipo, fone2tipo, fone3tipo"
                          " from clientes where idcliente = :id");
}
