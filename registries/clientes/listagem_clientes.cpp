#include "registries/clientes/listagem_clientes.h"

#include "core/DM.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "registries/comum/impressos.h"

namespace {

// The client layout's first report: header lines only (no date, no login).
class RelCliLista : public report::Report
{
public:
    RelCliLista(const QStringList& cab, const QString& titulo)
    {
        setName(QStringLiteral("Lista de Clientes"));
        setLandscape(true);
        setMargins(10, 10, 10, 10);
        auto& t = title();
        for (int i = 0; i < 4; ++i) {
            auto& l = t.label({0, i == 0 ? 0.0 : 1.5 + 4.0 * i, 0, 0}, cab.value(i)).name(QStringLiteral("CAB%1").arg(i + 1));
            if (i == 0)
                l.bold().size(11);
        }
        t.label({0, 19, 0, 0}, titulo).bold().size(12).center().name(QStringLiteral("QRLabel3"));
        t.hline(25.5, 0.3);
        t.height(27);

        column(QStringLiteral("Código"), QStringLiteral("COD"), 16);
        column(QStringLiteral("Nome"), [](const report::Row& r) {
            const QString fantasia = r["FANTASIA"].toString();
            return fantasia.isEmpty() ? r["RAZAO"].toString()
                                      : r["RAZAO"].toString() + QStringLiteral(" (") + fantasia + u')';
        }, 74);
        column(QStringLiteral("Fone 01"), QStringLiteral("FONE1"), 24);
        column(QStringLiteral("Fone 02"), QStringLiteral("FONE2"), 24);
        column(QStringLiteral("Fone 03"), QStringLiteral("FONE3"), 24);
        column(QStringLiteral("CPF / CNPJ"), QStringLiteral("CNPJCPF"), 32);
        column(QStringLiteral("Cidade / UF"), [](const report::Row& r) {
            return r["CIDADE"].toString() + u'/' + r["UF"].toString();
        }, 42);
        column(QStringLiteral("Contato"), QStringLiteral("CONTATO"), 30);
        columnHeader().hline(4.5, 0.2);
        columnHeader().height(5.2);
        detail().height(4.5);
    }
};

} // namespace

report::Document listagem_clientes(db::Database& db, int empresa, const QString& filtros, const QVariantHash& params,
                                   const QString& ordem, const QString& titulo)
{
    QVariantHash p = params;
    p.insert(QStringLiteral("pempresa"), empresa);
    return listagem_clientes(db, QStringLiteral("select * from clientes where empresa = :pempresa") + filtros + ordem, p,
                             titulo);
}

report::Document listagem_clientes(db::Database& db, const QString& sql, const QVariantHash& params, const QString& titulo)
{
    db::Query q(db, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.bind(it.key(), it.value());
    RelCliLista rel(linhas_cabecalho(), titulo);
    return rel.run(q);
}

bool imprime_listagem_clientes(int empresa, const QString& filtros, const QVariantHash& params, const QString& ordem,
                               const QString& titulo, const QString& arquivoPdf)
{
    return listagem_clientes(DM->Database, empresa, filtros, params, ordem, titulo).savePdf(arquivoPdf);
}
