#include "registries/clientes/lista_clientes.h"
#include "platform/ini/Gravacao.h"

#include "platform/db/Query.h"
#include "platform/db/Unidade.h"
#include "registries/comum/cadastros.h"

#include <QFile>
#include <QStringEncoder>

namespace {
QString digitos(const QString& t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

// " and <coluna> contains <texto>", the text bound wide enough for any typed length. POSITION
// compares the bytes as they are, with no pattern to parse: faster than LIKE '%...%' and the
// same rows.
QString contem(const QString& coluna)
{
    return QStringLiteral(" and position(%1 in %2) > 0").arg(db::searchParam(QStringLiteral("texto")), coluna);
}

// " and <coluna> like <texto> escape '\'" with the text bound wide enough for any typed length
QString like(const QString& coluna)
{
    return QStringLiteral(" and %1 like %2 escape '\\'").arg(coluna, db::searchParam(QStringLiteral("texto")));
}

// A whole value: the index finds the candidates, LIKE keeps the Part's exact comparison (it
// tells trailing blanks apart, which "=" does not).
QString inteiro(const QString& expressao, const QString& escape = QString())
{
    const QString t = db::searchParam(QStringLiteral("texto"));
    return QStringLiteral(" and %1 = %2 and %1 like %3%4").arg(expressao, db::searchParam(QStringLiteral("valor")), t, escape);
}

const QString kDocumento = QStringLiteral("replace(replace(replace(x.cnpjcpf, '.', ''), '-', ''), '/', '')");
const QString kCep = QStringLiteral("replace(x.cep, '-', '')");
} // namespace

QString fonte_clientes(const FiltroClientes& f, QVariantHash& p, bool limitada)
{
    // contains criteria and no criterion read the narrow rows; whole values the client rows
    QString fonte = QStringLiteral("clientes_pesquisa");
    bool estreita = true;
    QString criterio;
    if (!f.texto.isEmpty()) {
        const QString t = f.texto.trimmed().toUpper();
        const auto texto = [&](const QString& v) { p[QStringLiteral("texto")] = v; };
        switch (f.criterio) {
        // the search rows hold these texts already upper-cased
        case CliRazaoSocial:
            // the name has search rows of its own, without the category
            if (f.categoria.isEmpty() || f.categoria == QLatin1String("Todos"))
                fonte = QStringLiteral("clientes_pesquisa_nome");
            criterio = contem(QStringLiteral("x.razao"));
            texto(t);
            break;
        case CliNomeFantasia: criterio = contem(QStringLiteral("x.fantasia")); texto(t); break;
        case CliEndereco: criterio = contem(QStringLiteral("x.endereco")); texto(t); break;
        case CliCidade: criterio = contem(QStringLiteral("x.cidade")); texto(t); break;
        case CliContatos: criterio = contem(QStringLiteral("x.contato")); texto(t); break;
        case CliTelefones: {
            // phones are compared as typed
            const QString v = db::searchParam(QStringLiteral("texto"));
            criterio = QStringLiteral(" and (position(%1 in x.fone1) > 0 or position(%1 in x.fone2) > 0 or position(%1 in x.fone3) > 0)").arg(v);
            texto(f.texto);
            break;
        }
        case CliUF:
            estreita = false;
            criterio = inteiro(QStringLiteral("upper(x.uf)"), QStringLiteral(" escape '\\'"));
            p[QStringLiteral("valor")] = t;
            texto(db::likeEscape(t));
            break;
        case CliCEP:
            estreita = false;
            criterio = inteiro(kCep);
            p[QStringLiteral("valor")] = digitos(f.texto.trimmed());
            texto(digitos(f.texto.trimmed()));
            break;
        case CliCpfCnpj:
            estreita = false;
            criterio = inteiro(kDocumento);
            p[QStringLiteral("valor")] = digitos(f.texto.trimmed());
            texto(digitos(f.texto.trimmed()));
            break;
        default:
            if (f.campoLivre >= 1 && f.campoLivre <= 10) {
                // the whole value, case as typed
                estreita = false;
                criterio = like(QStringLiteral("(x.CAMPO%1)").arg(f.campoLivre));
                texto(db::likeEscape(f.texto.trimmed()));
            }
            break;
        }
    }
    QString sql = QStringLiteral("(select ");
    if (limitada)
        sql += QStringLiteral("first (:plimite) ");
    sql += QStringLiteral("x.idcliente from %1 x where x.empresa = :pempresa")
               .arg(estreita ? fonte : QStringLiteral("clientes"));
    // the criterion first: most rows fail it, and the other tests are then skipped
    sql += criterio;
    if (!f.inativos)
        sql += QStringLiteral(" and x.bloqueado <> 'Inativo'");
    if (!f.categoria.isEmpty() && f.categoria != QLatin1String("Todos")) {
        sql += QStringLiteral(" and x.categoria like %1 escape '\\'").arg(db::searchParam(QStringLiteral("categoria")));
        p[QStringLiteral("categoria")] = db::likeEscape(f.categoria);
    }
    return sql + QStringLiteral(") s join clientes c on c.idcliente = s.idcliente");
}

namespace {
// The wide client rows of the chosen ids, in the order given. The ids are sorted first, with only
// the sort key beside them: sorting the wide rows themselves costs several times more.
QString ordenados(const QString& colunas, const FiltroClientes& f, const QString& ordem, QVariantHash& p)
{
    return colunas + QStringLiteral(" from (select s.idcliente from ") + fonte_clientes(f, p, true) + ordem
        + QStringLiteral(") t join clientes c on c.idcliente = t.idcliente");
}
} // namespace

QString sql_lista_clientes(const FiltroClientes& f, const QString& ordem, QVariantHash& p)
{
    return ordenados(QStringLiteral(
               "select c.idcliente, c.empresa, c.tipo, c.cod, c.razao, c.fantasia, c.cnpjcpf, c.fone1, c.fone2, c.fone3,"
               " c.bloqueado, c.endereco, c.numero, c.bairro, c.cidade, c.uf, c.cep, c.contato, c.categoria, c.campo1,"
               " c.campo2, c.campo3, c.campo4, c.campo5, c.campo6, c.campo7, c.campo8, c.campo9, c.campo10, c.email1,"
               " c.email2, c.pfis_nomepai, c.pfis_nomemae, c.pfis_nomeconj, c.socio1, c.socio1cpf, c.socio2, ")
        + contratos_ativos() + QStringLiteral("totcontratos"), f, ordem, p);
}

QString sql_localizar_cliente(int empresa, int criterio, const QString& texto, const QString& ordem, QVariantHash& p)
{
    FiltroClientes f;
    f.criterio = criterio;
    f.texto = texto;
    p[QStringLiteral("pempresa")] = empresa;
    return ordenados(QStringLiteral("select c.tipo, c.razao, c.fantasia, c.cnpjcpf, c.cod, c.bloqueado, c.endereco, c.numero,"
                                    " c.bairro, c.cidade, c.uf, c.fone1, c.email1, c.cep, c.contato, c.ESPECIE, c.CONDPAGTO,"
                                    " c.CONDPAGTODESC, c.rg, c.ie"),
                     f, ordem, p);
}

QString contratos_ativos()
{
    return QStringLiteral("(select count(idcontratoscli)from contratoscli where status = 'Em Andamento' and idcliente = c.idcliente)");
}

int ordens_servico_cliente(db::Database& db, int empresa, const QString& cod)
{
    return db::scalar(db, QStringLiteral("select count(idordem) as total from ordemservico where idcliente = :cod and empresa = :pempresa"),
                      {{QStringLiteral("cod"), cod}, {QStringLiteral("pempresa"), empresa}})
        .toInt();
}

void exclui_cliente(db::Database& db, int idcliente)
{
    db::emUnidade(db, [&] {
        // her documents stay under her code: no client registered later may take it
        marca_codigo_excluido(db, QStringLiteral("CLIENTES"), QStringLiteral("COD"), QStringLiteral("IDCLIENTE"), idcliente);
        db::execute(db, QStringLiteral("delete from clientes where idcliente = :id"), {{QStringLiteral("id"), idcliente}});
    });
}

QString sql_listagem_clientes(const FiltroClientes& f, const QString& ordem, QVariantHash& p)
{
    return QStringLiteral("select c.* from ") + fonte_clientes(f, p, false) + ordem;
}

QStringList categorias_clientes(db::Database& db, int empresa)
{
    db::Query q(db, QStringLiteral("select descricao from grupofin where tipo = 'catc' and empresa = :pempresa order by descricao"));
    q.bind(QStringLiteral("pempresa"), empresa);
    q.open();
    QStringList c;
    for (; !q.eof(); q.next())
        c << q.value(0).toString();
    return c;
}

std::vector<std::pair<QString, QString>> emails_clientes(db::Database& db, const FiltroClientes& f, const QString& ordem,
                                                         QVariantHash p)
{
    const QString sql = QStringLiteral("select c.email1, c.email2 from ") + fonte_clientes(f, p, false) + ordem;
    db::Query q(db, sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    std::vector<std::pair<QString, QString>> emails;
    for (; !q.eof(); q.next())
        emails.emplace_back(q.value(0).toString(), q.value(1).toString());
    return emails;
}

QByteArray texto_emails_clientes(const std::vector<std::pair<QString, QString>>& emails)
{
    QString t = QStringLiteral("E-mails de clientes;\r\n");
    for (const auto& [e1, e2] : emails) {
        if (!e1.isEmpty())
            t += e1 + QStringLiteral(";\r\n");
        if (!e2.isEmpty())
            t += e2 + QStringLiteral(";\r\n");
    }
    QStringEncoder ansi("windows-1252");
    return ansi.isValid() ? QByteArray(ansi(t)) : t.toLatin1();
}

bool grava_emails_clientes(const QString& arquivo, const std::vector<std::pair<QString, QString>>& emails, QString* erro)
{
    return ini::grava_arquivo(arquivo, texto_emails_clientes(emails), erro);
}
