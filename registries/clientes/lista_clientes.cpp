#include "registries/clientes/lista_clientes.h"

#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"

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

QString contem(const QString& t) { return u'%' + db::likeEscape(t) + u'%'; }
} // namespace

QString condicoes_clientes(const FiltroClientes& f, QVariantHash& p)
{
    QString sql;
    if (!f.inativos)
        sql += QStringLiteral(" and c.bloqueado <> 'Inativo'");
    if (!f.categoria.isEmpty() && f.categoria != QLatin1String("Todos")) {
        sql += QStringLiteral(" and c.categoria like :categoria escape '\\'");
        p[QStringLiteral("categoria")] = db::likeEscape(f.categoria);
    }
    if (f.texto.isEmpty())
        return sql;
    const QString t = f.texto.trimmed().toUpper();
    const auto like = [&](const char* coluna, const QString& valor) {
        sql += QStringLiteral(" and UPPER(c.%1) like :texto escape '\\'").arg(QLatin1String(coluna));
        p[QStringLiteral("texto")] = valor;
    };
    switch (f.criterio) {
    case CliRazaoSocial: like("razao", contem(t)); break;
    case CliNomeFantasia: like("fantasia", contem(t)); break;
    case CliTelefones:
        // phones are compared as typed
        sql += QStringLiteral(" and (c.fone1 like :texto escape '\\' or c.fone2 like :texto escape '\\'"
                              " or c.fone3 like :texto escape '\\')");
        p[QStringLiteral("texto")] = contem(f.texto);
        break;
    case CliEndereco: like("endereco", contem(t)); break;
    case CliCidade: like("cidade", contem(t)); break;
    case CliUF: like("uf", db::likeEscape(t)); break;
    case CliCEP:
        sql += QStringLiteral(" and replace(c.cep,'-','') like :texto");
        p[QStringLiteral("texto")] = digitos(f.texto.trimmed());
        break;
    case CliContatos: like("contato", contem(t)); break;
    case CliCpfCnpj:
        sql += QStringLiteral(" and replace(replace(replace(c.cnpjcpf,'.',''),'-',''),'/','') like :texto");
        p[QStringLiteral("texto")] = digitos(f.texto.trimmed());
        break;
    default:
        if (f.campoLivre >= 1 && f.campoLivre <= 10) {
            // the whole value, case as typed
            sql += QStringLiteral(" and (c.CAMPO%1) like :texto escape '\\'").arg(f.campoLivre);
            p[QStringLiteral("texto")] = db::likeEscape(f.texto.trimmed());
        }
        break;
    }
    return sql;
}

int ordens_servico_cliente(db::Database& db, int empresa, const QString& cod)
{
    return db::scalar(db, QStringLiteral("select count(idordem) as total from ordemservico where idcliente = :cod and empresa = :pempresa"),
                      {{QStringLiteral("cod"), cod}, {QStringLiteral("pempresa"), empresa}})
        .toInt();
}

void exclui_cliente(db::Database& db, int idcliente)
{
    db::execute(db, QStringLiteral("delete from clientes where idcliente = :id"), {{QStringLiteral("id"), idcliente}});
    db.transaction().commitRetaining();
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
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(texto_emails_clientes(emails)) < 0) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    return true;
}
