#include "registries/funcionarios/funcionarios.h"

#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <QDate>

namespace {
std::optional<QString> nome(db::Database& db, const QString& sql, int empresa, int idfuncionario)
{
    db::Query q(db, sql);
    q.bind(QStringLiteral("pempresa"), empresa).bind(QStringLiteral("id"), idfuncionario);
    q.open();
    if (q.eof())
        return std::nullopt;
    const QString n = q.value(QStringLiteral("NOME")).toString();
    q.close();
    return n;
}
} // namespace

std::optional<QString> nome_vendedor(db::Database& db, int empresa, int idfuncionario)
{
    return nome(db, QStringLiteral("select idfuncionario, nome from funcionarios where empresa = :pempresa"
                                   " and vendedor = 'Sim' and idfuncionario = :id"),
                empresa, idfuncionario);
}

std::optional<QString> nome_funcionario(db::Database& db, int empresa, int idfuncionario)
{
    return nome(db, QStringLiteral("select idfuncionario, nome from funcionarios where empresa = :pempresa and idfuncionario = :id"),
                empresa, idfuncionario);
}

const QStringList& criterios_funcionario()
{
    static const QStringList c = {QStringLiteral("Nome"), QStringLiteral("Cargo"), QStringLiteral("Endereço")};
    return c;
}

QString filtro_funcionarios(CriterioFuncionario criterio, const QString& texto, bool inativos, QVariantHash& p)
{
    QString f = inativos ? QString() : QStringLiteral(" and status <> 'Inativo'");
    if (texto.isEmpty())
        return f;
    const char* coluna = criterio == CriterioFuncionario::Cargo ? "cargo" : criterio == CriterioFuncionario::Endereco ? "endereco" : "nome";
    p[QStringLiteral("t")] = u'%' + db::likeEscape(texto.trimmed().toUpper()) + u'%';
    return f + QStringLiteral(" and UPPER(%1) like %2 escape '\\'").arg(QLatin1String(coluna), db::searchParam(QStringLiteral("t")));
}

QString sql_lista_funcionarios(const QVariant& empresa, CriterioFuncionario criterio, const QString& texto, bool inativos,
                               QVariantHash& p)
{
    p[QStringLiteral("pempresa")] = empresa;
    return QStringLiteral("select * from funcionarios where empresa = :pempresa") + filtro_funcionarios(criterio, texto, inativos, p);
}

void inicia_funcionario(db::Record& f)
{
    f.clear();
    f.setValue(QStringLiteral("DATACAD"), QDate::currentDate());
    f.setValue(QStringLiteral("STATUS"), QStringLiteral("Ativo"));
    f.setValue(QStringLiteral("TECNICO"), QStringLiteral("Sim"));
    f.setValue(QStringLiteral("VENDEDOR"), QStringLiteral("Sim"));
    f.setValue(QStringLiteral("COMS"), 2);
    f.setValue(QStringLiteral("COMP"), 2);
}

QVariant grava_funcionario(db::Database& db, db::Record& f, int empresa)
{
    QVariant id = db::emUnidade(db, [&] {
        f.setValue(QStringLiteral("EMPRESA"), empresa);
        return f.post();
    });
    return id;
}

void exclui_funcionario(db::Database& db, int idfuncionario)
{
    db::emUnidade(db, [&] {
        db::execute(db, QStringLiteral("delete from funcionarios where idfuncionario = :id"), {{QStringLiteral("id"), idfuncionario}});
    });
}

QString sql_busca_funcionarios(int empresa, RestricaoFuncionario restricao, const QString& texto, QVariantHash& p)
{
    p[QStringLiteral("pempresa")] = empresa;
    QString filtro = QStringLiteral(" and status <> 'Inativo'");
    if (restricao == RestricaoFuncionario::Vendedores)
        filtro += QStringLiteral(" and vendedor = 'Sim'");
    else if (restricao == RestricaoFuncionario::Tecnicos)
        filtro += QStringLiteral(" and tecnico = 'Sim'");
    if (!texto.isEmpty()) {
        filtro += QStringLiteral(" and %1 like %2 escape '\\'").arg(db::semAcento(QStringLiteral("nome")), db::searchParam(QStringLiteral("t")));
        p[QStringLiteral("t")] = u'%' + db::likeEscape(texto.trimmed().toUpper()) + u'%';
    }
    return QStringLiteral("select idfuncionario, nome, cargo from funcionarios where empresa = :pempresa") + filtro;
}
