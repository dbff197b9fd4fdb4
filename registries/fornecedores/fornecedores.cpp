#include "registries/fornecedores/fornecedores.h"

#include "core/numeracao.h"
#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "registries/comum/cadastros.h"

#include <QDate>

const QStringList& criterios_fornecedor()
{
    static const QStringList c = {QStringLiteral("Razão Social"), QStringLiteral("Nome Fantasia"), QStringLiteral("Telefones"),
                                  QStringLiteral("Endereço"), QStringLiteral("Cidade"), QStringLiteral("UF")};
    return c;
}

QString filtro_fornecedores(CriterioFornecedor criterio, const QString& texto, QVariantHash& p)
{
    if (texto.isEmpty())
        return {};
    const QString t = texto.trimmed().toUpper();
    const QString contem = u'%' + db::likeEscape(t) + u'%';
    const auto em = [&](const char* coluna) {
        p[QStringLiteral("t")] = contem;
        return QStringLiteral(" and UPPER(%1) like %2 escape '\\'").arg(QLatin1String(coluna), db::searchParam(QStringLiteral("t")));
    };
    switch (criterio) {
    case CriterioFornecedor::RazaoSocial: return em("razao");
    case CriterioFornecedor::NomeFantasia: return em("fantasia");
    case CriterioFornecedor::Endereco: return em("endereco");
    case CriterioFornecedor::Cidade: return em("cidade");
    case CriterioFornecedor::Telefones:
        // phones are compared as typed
        p[QStringLiteral("t")] = u'%' + db::likeEscape(texto) + u'%';
        return QStringLiteral(" and (fone1 like %1 escape '\\' or fone2 like %1 escape '\\' or fone3 like %1 escape '\\')")
            .arg(db::searchParam(QStringLiteral("t")));
    case CriterioFornecedor::UF:
        p[QStringLiteral("t")] = t;
        return QStringLiteral(" and UPPER(uf) = ") + db::searchParam(QStringLiteral("t"));
    }
    return {};
}

QString proximo_codigo_fornecedor(db::Database& db, int empresa)
{
    return proximo_codigo(db, QStringLiteral("FORNECEDORES"), QStringLiteral("COD"), empresa, 4);
}

bool fornecedor_com_documento(db::Database& db, int empresa, const QString& digitos, const QString& texto)
{
    return !db::scalar(db,
                       QStringLiteral("select first 1 razao from fornecedores where empresa = :pempresa"
                                      " and (cnpjcpf = :d or cnpjcpf = :t)"),
                       {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("d"), digitos}, {QStringLiteral("t"), texto}})
                .isNull();
}

void inicia_fornecedor(db::Record& f)
{
    f.clear();
    f.setValue(QStringLiteral("DATACAD"), QDate::currentDate());
    f.setValue(QStringLiteral("TIPO"), QStringLiteral("J"));
    f.setValue(QStringLiteral("STATUS"), QStringLiteral("Ativo"));
}

QVariant grava_fornecedor(db::Database& db, db::Record& f, int empresa)
{
    QVariant id = db::emUnidade(db, [&] {
        if (f.isNew() && f.value(QStringLiteral("COD")).toString().isEmpty()) {
            trava_numeracao(db, empresa);
            f.setValue(QStringLiteral("COD"), proximo_codigo_fornecedor(db, empresa));
        }
        f.setValue(QStringLiteral("EMPRESA"), empresa);
        return f.post();
    });
    return id;
}

void exclui_fornecedor(db::Database& db, int idfornecedor)
{
    db::emUnidade(db, [&] {
        // its purchases and payables stay under its code: no supplier registered later may take it
        marca_codigo_excluido(db, QStringLiteral("FORNECEDORES"), QStringLiteral("COD"), QStringLiteral("IDFORNECEDOR"), idfornecedor);
        db::execute(db, QStringLiteral("delete from fornecedores where idfornecedor = :id"), {{QStringLiteral("id"), idfornecedor}});
    });
}

QString sql_lista_fornecedores(int empresa, bool inativos, CriterioFornecedor criterio, const QString& texto, QVariantHash& p)
{
    p[QStringLiteral("pempresa")] = empresa;
    return QStringLiteral("select * from fornecedores where empresa = :pempresa")
           + (inativos ? QString() : QStringLiteral(" and status <> 'Inativo'")) + filtro_fornecedores(criterio, texto, p);
}

QString sql_busca_fornecedores(int empresa, CriterioFornecedor criterio, const QString& texto, QVariantHash& p)
{
    p[QStringLiteral("pempresa")] = empresa;
    return QStringLiteral("select tipo, razao, fantasia, cnpjcpf, cod, status from fornecedores"
                          " where status <> 'Inativo' and empresa = :pempresa")
           + filtro_fornecedores(criterio, texto, p);
}
